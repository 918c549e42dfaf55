/*
 * Checks on Windows that a context-menu entry is written into the registry under a given id and
 * then removed again. ReadValue reads string values straight through the Win32 API, so the checks
 * do not rely on the code under test to read them.
 */
#include "app/context_menu.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <windows.h>

namespace Ostwerk {
namespace {

QString ReadValue(HKEY root, const QString& key, const QString& name = QString()) {
    wchar_t buffer[1024];
    // RegGetValueW takes the buffer size in bytes, not in characters.
    DWORD size = sizeof buffer;
    const LONG result = ::RegGetValueW(root, key.toStdWString().c_str(),
                                       name.isEmpty() ? nullptr : name.toStdWString().c_str(), RRF_RT_REG_SZ,
                                       nullptr, buffer, &size);
    // A missing or unreadable value comes back as a fixed marker text, which a test can compare
    // against to prove that a key is gone.
    return result == ERROR_SUCCESS ? QString::fromWCharArray(buffer) : QStringLiteral("<fehlt>");
}

// Written to and removed from the system's registry (under Wine the prefix's), with an id of its own.
TEST(Win32ContextMenu, EntryIsWrittenToTheRegistryAndRemovedAgain) {
    // The process id keeps this key name apart from other test runs and from a real installed
    // entry.
    const QString id = QStringLiteral("FyndraTest%1").arg(QCoreApplication::applicationPid());
    const QString program = QStringLiteral("C:\\Programme\\Fyndra\\Fyndra.exe");
    ASSERT_FALSE(IsContextMenuRegistered(id));
    // Registration returns 0 on success. Without administrator rights nothing after this line can
    // hold, so the test stops here.
    ASSERT_EQ(RegisterContextMenu(program, id, FyndraContextMenuText), 0) << "administrator rights needed";
    EXPECT_TRUE(IsContextMenuRegistered(id));
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, QStringLiteral("Directory\\background\\shell\\") + id),
              QStringLiteral("Fyndra V.3..."));
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Classes\\Drive\\shell\\") + id +
                                                QStringLiteral("\\command")),
              QStringLiteral("C:\\Programme\\Fyndra\\Fyndra.exe /paths=\"%1\""));
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, QStringLiteral("*\\shell\\") + id, QStringLiteral("Icon")),
              QStringLiteral("\"C:\\Programme\\Fyndra\\Fyndra.exe\",0"));

    EXPECT_EQ(UnregisterContextMenu(id), 0);
    EXPECT_FALSE(IsContextMenuRegistered(id));
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Classes\\Folder\\shell\\") + id),
              QStringLiteral("<fehlt>"));
}

} // namespace
} // namespace Ostwerk
