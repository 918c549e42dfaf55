#pragma once
// Named application events: parts of the program subscribe handlers to an event by its key and
// owner, and whoever raises the event calls them in order of subscription.
#include "base/date_time.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace Ostwerk {

enum class TProtType { ptInfo, ptWarn, ptError };

// A log line of the database front ends.
struct RDBLogEntry {
    TDateTime Now = 0;
    QString Action;
    QString Comment;
    TProtType Type = TProtType::ptInfo;
};

using TEventWithLog =
    std::function<void(TDateTime aNow, const QString& aAction, const QString& aComment, TProtType aType)>;
using TEventWithDBLog = std::function<void(const RDBLogEntry& aRecord)>;
using TEventWithObject = std::function<void(QObject* aObject)>;

// A method pointer: object and code, equal when both are equal.
class TMethod {
public:
    TMethod() = default;
    template <typename M> TMethod(const void* object, M code) : FData(object) {
        static_assert(sizeof(M) <= sizeof(FCode) && std::is_trivially_copyable_v<M>);
        std::memcpy(FCode.data(), &code, sizeof(M));
    }
    const void* Data() const { return FData; }
    bool operator==(const TMethod&) const = default;

private:
    const void* FData = nullptr;
    std::array<unsigned char, 4 * sizeof(void*)> FCode{};
};

// One subscribed handler: its method pointer and how to call it.
struct RHandler {
    TMethod Method;
    std::variant<TEventWithLog, TEventWithDBLog, TEventWithObject> Call;
};

class TqimEvent {
public:
    TqimEvent() = default;
    TqimEvent(const TqimEvent&) = delete;
    TqimEvent& operator=(const TqimEvent&) = delete;
    // Disabled first, so that a raise in progress calls no further handler.
    virtual ~TqimEvent();

    virtual bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    // Add and Insert ignore a method that is already subscribed.
    void Add(const RHandler& handler);
    void Insert(qsizetype index, const RHandler& handler);
    void Delete(const TMethod& method);
    qsizetype IndexOf(const TMethod& method) const;
    bool Contains(const TMethod& method) const { return IndexOf(method) >= 0; }
    void Clear();
    TMethod Items(qsizetype index) const;
    qsizetype Count() const { return FEvents.size(); }

protected:
    // Calls the handlers of type F in list order while the event stays enabled.
    template <typename F, typename... A> void Raise(const A&... args) {
        ForEachHandler([&](const RHandler& handler) {
            if (const F* call = std::get_if<F>(&handler.Call)) (*call)(args...);
        });
    }

private:
    void ForEachHandler(const std::function<void(const RHandler&)>& call);

    QList<RHandler> FEvents;
    bool FEnabled = true;
};

class TqimAppEvent : public TqimEvent {
public:
    using TqimEvent::Add;
    using TqimEvent::Delete;

    template <typename T, typename... A> void Add(T* object, void (T::*method)(A...)) {
        Add(RHandler{TMethod(object, method), Handler<A...>([object, method](A... args) {
                         (object->*method)(std::forward<A>(args)...);
                     })});
    }
    template <typename... A> void Add(void (*function)(A...)) {
        Add(RHandler{TMethod(nullptr, function), Handler<A...>(function)});
    }
    template <typename T, typename... A> void Delete(T* object, void (T::*method)(A...)) {
        Delete(TMethod(object, method));
    }
    template <typename... A> void Delete(void (*function)(A...)) { Delete(TMethod(nullptr, function)); }

    void DoEvent(TDateTime aNow, const QString& aAction, const QString& aComment, TProtType aType);
    // Raises the log handlers with the error's class, address and text, as type ptError.
    void DoEvent(TDateTime aNow, const QString& aAction, const std::exception& aError);
    void DoEvent(const RDBLogEntry& aRecord);
    // The object stays with the caller.
    void DoEvent(QObject* aObject);

private:
    template <typename... A, typename C> static std::function<void(A...)> Handler(C call) {
        using F = std::function<void(A...)>;
        static_assert(std::is_same_v<F, TEventWithLog> || std::is_same_v<F, TEventWithDBLog> ||
                          std::is_same_v<F, TEventWithObject>,
                      "not a handler type of application events");
        return F(std::move(call));
    }
};

struct REvents {
    const void* Parent = nullptr;
    QString Key;
    std::unique_ptr<TqimAppEvent> Event;
};

class TqimEvents {
public:
    // The event of exactly this parent and key (case matters), created when there is none.
    TqimAppEvent& GetEvent(const QString& aKey, const void* aParent);
    void DeleteAll(const void* aParent);
    qsizetype Count() const { return qsizetype(FEventsList.size()); }

private:
    std::vector<REvents> FEventsList;
};

// GetEvent of the process-wide registry; only the main thread may call it.
TqimAppEvent& AppEvent(const QString& aKey, const void* aParent);

} // namespace Ostwerk
