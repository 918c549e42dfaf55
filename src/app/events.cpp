/*
 * Keeps ordered handler lists per event and a registry that hands out one event per owner and key.
 * Handlers are identified by TMethod, so a method is subscribed at most once per event. Raise
 * walks the list through ForEachHandler and calls only the handlers whose stored function type
 * matches. An error passed to DoEvent becomes a log line with its class name and address before
 * the log handlers run.
 */
#include "app/events.h"

#include "base/errors.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace Ostwerk {

namespace {

EListError IndexError(qsizetype index) {
    return EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

QString ClassNameOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const EFyndraError*>(&error)) return own->ClassName();
    const char* name = typeid(error).name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as deleter; on failure the mangled
    // typeid name is used.
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) return QString::fromUtf8(readable.get());
#endif
    return QString::fromUtf8(name);
}

QString MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const EFyndraError*>(&error)) return own->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

TqimEvent::~TqimEvent() {
    FEnabled = false;
    Clear();
}

void TqimEvent::Add(const RHandler& handler) {
    if (!Contains(handler.Method)) FEvents.append(handler);
}

void TqimEvent::Insert(qsizetype index, const RHandler& handler) {
    // Any index from 0 to Count() is accepted, Count() appending; outside that range it throws
    // even when the method is already subscribed.
    if (index < 0 || index > FEvents.size()) throw IndexError(index);
    if (!Contains(handler.Method)) FEvents.insert(index, handler);
}

void TqimEvent::Delete(const TMethod& method) {
    const qsizetype index = IndexOf(method);
    if (index >= 0) FEvents.removeAt(index);
}

qsizetype TqimEvent::IndexOf(const TMethod& method) const {
    for (qsizetype i = 0; i < FEvents.size(); ++i)
        if (FEvents[i].Method == method) return i;
    return -1;
}

void TqimEvent::Clear() {
    while (!FEvents.isEmpty())
        FEvents.removeLast();
}

TMethod TqimEvent::Items(qsizetype index) const {
    if (index < 0 || index >= FEvents.size()) throw IndexError(index);
    return FEvents[index].Method;
}

// A handler may add or remove handlers: each one still in the list is called once, in list order.
void TqimEvent::ForEachHandler(const std::function<void(const RHandler&)>& call) {
    // Handlers are tracked by method, which is unique in the list, so one removed and re-added
    // after its call is not called again, while one newly added during the raise is.
    QList<TMethod> called;
    while (Enabled()) {
        const auto next = std::find_if(FEvents.cbegin(), FEvents.cend(),
                                       [&called](const RHandler& h) { return !called.contains(h.Method); });
        if (next == FEvents.cend()) return;
        const RHandler handler = *next; // the list may change during the call
        called << handler.Method;
        call(handler);
    }
}

void TqimAppEvent::DoEvent(TDateTime aNow, const QString& aAction, const QString& aComment, TProtType aType) {
    Raise<TEventWithLog>(aNow, aAction, aComment, aType);
}

// C++ errors carry no stack trace, so the comment is the error's text alone.
void TqimAppEvent::DoEvent(TDateTime aNow, const QString& aAction, const std::exception& aError) {
    // The error object's address as zero-padded uppercase hex, 16 digits where pointers have 8
    // bytes.
    const QString address =
        QStringLiteral("%1").arg(quintptr(&aError), int(2 * sizeof(void*)), 16, QLatin1Char('0')).toUpper();
    const QString action =
        QStringLiteral("%1\r\n%2 (Adresse: $%3)").arg(aAction, ClassNameOf(aError), address);
    // Only handlers of the log type run; DB-log and object handlers of the same event are skipped.
    Raise<TEventWithLog>(aNow, action, MessageOf(aError), TProtType::ptError);
}

void TqimAppEvent::DoEvent(const RDBLogEntry& aRecord) {
    Raise<TEventWithDBLog>(aRecord);
}

void TqimAppEvent::DoEvent(QObject* aObject) {
    Raise<TEventWithObject>(aObject);
}

TqimAppEvent& TqimEvents::GetEvent(const QString& aKey, const void* aParent) {
    for (REvents& entry : FEventsList)
        if (entry.Parent == aParent && entry.Key == aKey) return *entry.Event;
    // Events are held by unique_ptr, so references handed out stay valid while the vector grows;
    // DeleteAll destroys them, and references to them must not be used afterwards.
    FEventsList.push_back({aParent, aKey, std::make_unique<TqimAppEvent>()});
    return *FEventsList.back().Event;
}

void TqimEvents::DeleteAll(const void* aParent) {
    std::erase_if(FEventsList, [aParent](const REvents& entry) { return entry.Parent == aParent; });
}

TqimAppEvent& AppEvent(const QString& aKey, const void* aParent) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    // Built on the first call made from the main thread.
    static TqimEvents registry;
    return registry.GetEvent(aKey, aParent);
}

} // namespace Ostwerk
