/*
 * Lists the top-level application windows of an X11 display with their titles and owning programs,
 * and tells whether a compositing manager is running. Each public call opens its own TXcbSession,
 * which connects on construction, disconnects on destruction, interns atoms and reads window
 * properties as raw bytes or as 32-bit numbers. AppWindows goes from the root window's client list
 * to each window's transient, type, title and PID properties, and from the PID to the process
 * files under /proc.
 */
#include "platform/app_windows.h"

#include "platform/system_facts.h"

#include <QFileInfo>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Ostwerk {

namespace {

constexpr int MaxTitleLength = 1024;

// Reply structures from xcb are allocated with malloc and belong to the caller; this pointer frees
// them on every path out.
template <typename T> using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

class TXcbSession {
public:
    TXcbSession() : FConnection(xcb_connect(nullptr, &FScreen)) {}
    ~TXcbSession() { xcb_disconnect(FConnection); }
    TXcbSession(const TXcbSession&) = delete;
    TXcbSession& operator=(const TXcbSession&) = delete;

    bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }

    xcb_window_t Root() const {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
        // Steps to the screen that the connection names: with screen 1 the second root is used,
        // and NONE results when the setup lists fewer screens.
        for (int i = 0; i < FScreen && it.rem; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    int Screen() const { return FScreen; }
    xcb_connection_t* Connection() const { return FConnection; }

    xcb_atom_t Atom(const char* aName) const {
        // Interned with only_if_exists set, so the server creates nothing; a name it has never
        // seen gives NONE, which Property then turns into an empty value.
        const TXcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(FConnection,
                                  xcb_intern_atom(FConnection, 1, uint16_t(strlen(aName)), aName), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The raw value of a window property; empty when the window has none.
    QByteArray Property(xcb_window_t aWindow, xcb_atom_t aProperty, xcb_atom_t aType) const {
        if (aProperty == XCB_ATOM_NONE) return {};
        // Reads up to 65536 32-bit units from the start of the property without deleting it. A
        // property whose type differs from aType comes back with no value, so it also reads as
        // empty.
        const TXcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(FConnection,
                                   xcb_get_property(FConnection, 0, aWindow, aProperty, aType, 0, 1u << 16),
                                   nullptr),
            &std::free);
        if (!reply || reply->type == XCB_ATOM_NONE) return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    QList<quint32> Cardinals(xcb_window_t aWindow, xcb_atom_t aProperty, xcb_atom_t aType) const {
        const QByteArray value = Property(aWindow, aProperty, aType);
        // Only whole 32-bit numbers are kept: 12 bytes give three, and any remainder is dropped.
        QList<quint32> numbers(value.size() / qsizetype(sizeof(quint32)));
        memcpy(numbers.data(), value.constData(), size_t(numbers.size()) * sizeof(quint32));
        return numbers;
    }

private:
    // Declared before FConnection so that its 0 is set before xcb_connect writes the screen number
    // into it; the other order would overwrite that number with 0.
    int FScreen = 0;
    xcb_connection_t* FConnection;
};

// Hands the executable's link target, the raw command line and the short name from /proc/<pid> to
// ProcessProgram.
QString ProgramOfProcess(quint32 aPid) {
    const QString folder = QStringLiteral("/proc/%1/").arg(aPid);
    return ProcessProgram(QFileInfo(folder + QStringLiteral("exe")).symLinkTarget(),
                          ReadSystemText(folder + QStringLiteral("cmdline")).toLocal8Bit(),
                          ReadSystemText(folder + QStringLiteral("comm")));
}

} // namespace

std::optional<QList<RAppWindow>> AppWindows() {
    // std::nullopt means the windows could not be learned, which differs from an empty list: no
    // display, no connection, no root, no client-list atom, or a client list with nothing in it.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return std::nullopt;
    const TXcbSession x;
    if (!x.Connected()) return std::nullopt;
    const xcb_window_t root = x.Root();
    const xcb_atom_t clientList = x.Atom("_NET_CLIENT_LIST");
    if (root == XCB_WINDOW_NONE || clientList == XCB_ATOM_NONE) return std::nullopt;
    const QList<quint32> windows = x.Cardinals(root, clientList, XCB_ATOM_WINDOW);
    if (windows.isEmpty()) return std::nullopt;

    const xcb_atom_t utf8 = x.Atom("UTF8_STRING");
    const xcb_atom_t netName = x.Atom("_NET_WM_NAME");
    const xcb_atom_t netPid = x.Atom("_NET_WM_PID");
    const xcb_atom_t windowType = x.Atom("_NET_WM_WINDOW_TYPE");
    QList<xcb_atom_t> notApps;
    for (const char* type :
         {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
          "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH"})
        notApps.append(x.Atom(type));

    QList<RAppWindow> apps;
    for (const quint32 window : windows) {
        // Dialogs and other windows marked transient for another window do not count as
        // applications.
        if (!x.Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).isEmpty()) continue;
        const QList<quint32> types = x.Cardinals(window, windowType, XCB_ATOM_ATOM);
        // Only the first listed type, the most preferred one, decides; a window without a type
        // property counts as an application.
        if (!types.isEmpty() && notApps.contains(types.front())) continue;
        QString title = QString::fromUtf8(x.Property(window, netName, utf8));
        // The UTF-8 _NET_WM_NAME title is preferred; the older WM_NAME of type STRING is the
        // fallback and is decoded as local 8-bit text.
        if (title.isEmpty())
            title = QString::fromLocal8Bit(x.Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        if (title.isEmpty()) continue;
        const QList<quint32> pid = x.Cardinals(window, netPid, XCB_ATOM_CARDINAL);
        // Titles are cut to MaxTitleLength characters, and a window without a PID gets an empty
        // program.
        apps.append({title.left(MaxTitleLength), pid.isEmpty() ? QString() : ProgramOfProcess(pid.front())});
    }
    return apps;
}

bool X11CompositorActive() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    const TXcbSession x;
    if (!x.Connected()) return false;
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x.Screen());
    const xcb_atom_t selection = x.Atom(name.constData());
    if (selection == XCB_ATOM_NONE) return false;
    const TXcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x.Connection(), xcb_get_selection_owner(x.Connection(), selection),
                                      nullptr),
        &std::free);
    // A missing reply, as on a connection error, counts as no compositor.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace Ostwerk
