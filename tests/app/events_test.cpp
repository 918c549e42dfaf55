/*
 * Tests TqimAppEvent, a list of handlers for one event, and TqimEvents, a registry that hands out
 * events by key and owner. A handler is identified by a TMethod: an object with a member function,
 * a free function, or a pointer paired with a number, as in TMethod(nullptr, 1). A handler already
 * listed is not added again. DoEvent has log, database-log, object and error forms, and each calls
 * only the handlers of its own signature, in list order. Further tests cover a handler that
 * disables the event or removes entries during a call, and require AppEvent to be used from the
 * main thread.
 */
#include "app/events.h"
#include "base/errors.h"
#include "support/qt_printers.h"

#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// Records the calls of its handlers as "name:argument".
class TRecorder {
public:
    // Keeps a reference to the caller's list, which must outlive the recorder.
    explicit TRecorder(QString name, QStringList& calls) : FName(std::move(name)), FCalls(calls) {}
    void OnLog(TDateTime aNow, const QString& aAction, const QString& aComment, TProtType aType) {
        // Records time, action, comment and the type as an integer, separated by "|".
        FCalls << FName + QStringLiteral(":%1|%2|%3|%4").arg(aNow).arg(aAction, aComment).arg(int(aType));
    }
    void OnDBLog(const RDBLogEntry& aRecord) { FCalls << FName + QStringLiteral(":db ") + aRecord.Action; }
    void OnObject(QObject* aObject) { FCalls << FName + QStringLiteral(":") + aObject->objectName(); }

private:
    QString FName;
    QStringList& FCalls;
};

// A free function cannot capture, so it writes to this global, and the test using it clears it
// first.
QStringList FreeCalls;
void FreeOnObject(QObject* aObject) {
    FreeCalls << QStringLiteral("frei:") + aObject->objectName();
}

TEST(Events, HandlersAreListedOnceInOrder) {
    QStringList calls;
    TRecorder a(QStringLiteral("a"), calls), b(QStringLiteral("b"), calls), c(QStringLiteral("c"), calls);
    TqimAppEvent event;
    event.Add(&a, &TRecorder::OnObject);
    event.Add(&b, &TRecorder::OnObject);
    event.Add(&a, &TRecorder::OnObject); // already there
    EXPECT_EQ(event.Count(), 2);

    event.Insert(0, RHandler{TMethod(&c, &TRecorder::OnObject), [&c](QObject* o) { c.OnObject(o); }});
    // b is already listed, so this insert changes nothing, and b stays last, as IndexOf shows.
    event.Insert(1, RHandler{TMethod(&b, &TRecorder::OnObject), [&b](QObject* o) { b.OnObject(o); }});
    EXPECT_EQ(event.Count(), 3);
    EXPECT_EQ(event.Items(0), TMethod(&c, &TRecorder::OnObject));
    EXPECT_EQ(event.IndexOf(TMethod(&b, &TRecorder::OnObject)), 2);
    EXPECT_TRUE(event.Contains(TMethod(&a, &TRecorder::OnObject)));
    EXPECT_FALSE(event.Contains(TMethod(&a, &TRecorder::OnLog))); // same object, other method

    QObject sender;
    sender.setObjectName(QStringLiteral("x"));
    event.DoEvent(&sender);
    // Calls follow list order: c, a, b.
    EXPECT_EQ(calls, QStringList({QStringLiteral("c:x"), QStringLiteral("a:x"), QStringLiteral("b:x")}));

    event.Delete(&a, &TRecorder::OnObject);
    event.Delete(&a, &TRecorder::OnObject); // no longer there
    EXPECT_EQ(event.Count(), 2);
    event.Clear();
    EXPECT_EQ(event.Count(), 0);
}

TEST(Events, IndexOutsideTheListIsRefused) {
    QStringList calls;
    TRecorder a(QStringLiteral("a"), calls);
    TqimAppEvent event;
    event.Add(&a, &TRecorder::OnObject);
    // An empty callable suffices here because the insert below is refused before anything could
    // call it.
    const RHandler handler{TMethod(&a, &TRecorder::OnLog), TEventWithLog()};
    EXPECT_THROW(event.Items(1), EListError);
    EXPECT_THROW(event.Items(-1), EListError);
    // Index 2 lies past the single entry, and the refused insert leaves the count at 1.
    EXPECT_THROW(event.Insert(2, handler), EListError);
    EXPECT_EQ(event.Count(), 1);
}

TEST(Events, FreeFunctionsSubscribeLikeMethods) {
    FreeCalls.clear();
    TqimAppEvent event;
    event.Add(&FreeOnObject);
    event.Add(&FreeOnObject);
    QObject sender;
    sender.setObjectName(QStringLiteral("y"));
    event.DoEvent(&sender);
    event.Delete(&FreeOnObject);
    // After Delete, this call reaches no handler, so only one entry is recorded.
    event.DoEvent(&sender);
    EXPECT_EQ(FreeCalls, QStringList{QStringLiteral("frei:y")});
}

TEST(Events, EachFormCallsOnlyHandlersOfItsType) {
    QStringList calls;
    TRecorder a(QStringLiteral("a"), calls);
    TqimAppEvent event;
    event.Add(&a, &TRecorder::OnLog);
    event.Add(&a, &TRecorder::OnDBLog);
    event.Add(&a, &TRecorder::OnObject);

    QObject sender;
    sender.setObjectName(QStringLiteral("o"));
    // Each form reaches only the handler with the matching signature; ptWarn is recorded as 1.
    event.DoEvent(1.5, QStringLiteral("Aktion"), QStringLiteral("Kommentar"), TProtType::ptWarn);
    event.DoEvent(RDBLogEntry{2, QStringLiteral("Anmeldung"), QString(), TProtType::ptInfo});
    event.DoEvent(&sender);
    EXPECT_EQ(calls, QStringList({QStringLiteral("a:1.5|Aktion|Kommentar|1"),
                                  QStringLiteral("a:db Anmeldung"), QStringLiteral("a:o")}));
}

// The error form turns an exception into a log call. The action is the given text, CR LF, the
// class name, and the exception's address after "$" in upper-case hex, padded to twice the pointer
// size (16 digits on a 64-bit build). The comment is the exception's text and the type is ptError.
TEST(Events, ErrorFormReportsClassAddressAndText) {
    struct Case {
        std::unique_ptr<std::exception> Error;
        QString ClassName;
        QString Text;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<EArgumentError>(QStringLiteral("Ungültiger Wert")),
                     QStringLiteral("EArgumentError"), QStringLiteral("Ungültiger Wert")});
    cases.push_back({std::make_unique<std::runtime_error>("kaputt"), QStringLiteral("std::runtime_error"),
                     QStringLiteral("kaputt")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ClassName.toStdString());
        TqimAppEvent event;
        QString action, comment;
        TProtType type = TProtType::ptInfo;
        // A lambda with the log signature under an identity made from nullptr and a number; it
        // keeps what the error form passes on.
        event.Add(RHandler{TMethod(nullptr, 1),
                           [&](TDateTime, const QString& aAction, const QString& aComment, TProtType aType) {
                               action = aAction;
                               comment = aComment;
                               type = aType;
                           }});
        event.DoEvent(3.0, QStringLiteral("Speichern"), *c.Error);
        const QString address =
            QStringLiteral("%1")
                .arg(quintptr(c.Error.get()), int(2 * sizeof(void*)), 16, QLatin1Char('0'))
                .toUpper();
        EXPECT_EQ(action, QStringLiteral("Speichern\r\n") + c.ClassName + QStringLiteral(" (Adresse: $") +
                              address + QStringLiteral(")"));
        EXPECT_EQ(comment, c.Text);
        EXPECT_EQ(type, TProtType::ptError);
    }
}

TEST(Events, RaisingStopsOnceTheEventIsDisabled) {
    QStringList calls;
    TRecorder a(QStringLiteral("a"), calls), c(QStringLiteral("c"), calls);
    TqimAppEvent event;
    event.Add(&a, &TRecorder::OnObject);
    // This handler disables the event mid-call, so c is skipped and every later DoEvent, of any
    // form, calls nothing.
    event.Add(RHandler{TMethod(nullptr, 2), [&event](QObject*) { event.SetEnabled(false); }});
    event.Add(&c, &TRecorder::OnObject);
    QObject sender;
    sender.setObjectName(QStringLiteral("x"));

    event.DoEvent(&sender);
    EXPECT_EQ(calls, QStringList{QStringLiteral("a:x")});

    calls.clear();
    event.DoEvent(&sender);
    event.DoEvent(RDBLogEntry{});
    EXPECT_TRUE(calls.isEmpty());
}

TEST(Events, HandlerThatUnsubscribesDoesNotSkipTheNext) {
    QStringList calls;
    TRecorder a(QStringLiteral("a"), calls), c(QStringLiteral("c"), calls);
    TqimAppEvent event;
    const TMethod self(nullptr, 3);
    event.Add(&a, &TRecorder::OnObject);
    event.Add(RHandler{self, [&](QObject*) {
                           calls << QStringLiteral("weg");
                           // Removing itself and the handler before it shifts the list during the
                           // call, yet c must still be reached and not skipped.
                           event.Delete(self);
                           event.Delete(&a, &TRecorder::OnObject);
                       }});
    event.Add(&c, &TRecorder::OnObject);
    QObject sender;
    sender.setObjectName(QStringLiteral("x"));
    event.DoEvent(&sender);
    EXPECT_EQ(calls, QStringList({QStringLiteral("a:x"), QStringLiteral("weg"), QStringLiteral("c:x")}));
    EXPECT_EQ(event.Count(), 1);
}

TEST(Events, RegistryKeepsOneEventPerParentAndKey) {
    TqimEvents registry;
    int owner1 = 0, owner2 = 0;
    TqimAppEvent& loaded = registry.GetEvent(QStringLiteral("DatabaseIniAfterLoad"), nullptr);
    EXPECT_EQ(&registry.GetEvent(QStringLiteral("DatabaseIniAfterLoad"), nullptr), &loaded);
    EXPECT_NE(&registry.GetEvent(QStringLiteral("databaseiniafterload"), nullptr), &loaded); // key is exact
    EXPECT_NE(&registry.GetEvent(QStringLiteral("DatabaseIniAfterLoad"), &owner1), &loaded);
    registry.GetEvent(QStringLiteral("DatabaseAfterLogout"), &owner1);
    registry.GetEvent(QStringLiteral("DatabaseAfterLogout"), &owner2);
    // Five events: the same text with different case under nullptr counts as two keys, plus two
    // keys for owner1 and one for owner2.
    EXPECT_EQ(registry.Count(), 5);

    // Drops owner1's two events; the others stay at the same addresses, so earlier references
    // remain valid.
    registry.DeleteAll(&owner1);
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(&registry.GetEvent(QStringLiteral("DatabaseIniAfterLoad"), nullptr), &loaded);
    EXPECT_EQ(registry.Count(), 3);
}

TEST(Events, AppEventIsTheProcessWideRegistry) {
    QStringList calls;
    TRecorder a(QStringLiteral("a"), calls);
    const QString key = QStringLiteral("EventsTest.AppEvent");
    // The calls list serves only as a distinct owner pointer. The registry is process-wide, so the
    // handler is deleted before the test ends.
    AppEvent(key, &calls).Add(&a, &TRecorder::OnObject);
    QObject sender;
    sender.setObjectName(QStringLiteral("x"));
    AppEvent(key, &calls).DoEvent(&sender);
    EXPECT_EQ(calls, QStringList{QStringLiteral("a:x")});
    AppEvent(key, &calls).Delete(&a, &TRecorder::OnObject);
    EXPECT_EQ(AppEvent(key, &calls).Count(), 0);
}

TEST(Events, AppEventOffTheMainThreadFailsTheAssertion) {
    QString message;
    std::unique_ptr<QThread> thread(QThread::create([&message] {
        try {
            // The exception is caught inside the thread. If none is thrown, message stays empty
            // and the check below fails.
            AppEvent(QStringLiteral("EventsTest.Thread"), nullptr);
        } catch (const EAssertionFailed& error) {
            message = error.Message();
        }
    }));
    thread->start();
    thread->wait();
    EXPECT_EQ(message, QStringLiteral("Assertion fehlgeschlagen"));
}

} // namespace
} // namespace Ostwerk
