#pragma once
// A temporary folder for the Windows platform tests, and the Windows calls that set up their cases.
#include "platform/file_system.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace Ostwerk::Win32Test {

inline std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Straight through the Windows API, so that "file:stream" names reach alternate data streams.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.toStdString() << ": " << ::GetLastError();
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(ok && written == DWORD(bytes.size())) << path.toStdString();
}

inline QByteArray ReadBytes(const QString& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return QByteArray("<unreadable>");
    QByteArray bytes(1 << 16, Qt::Uninitialized);
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    return ok ? bytes.left(read) : QByteArray("<unreadable>");
}

class TWin32Folder : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }

    // Every entry of the folder by name; fails the test when the listing fails.
    QList<RDirEntry> List() const {
        QList<RDirEntry> entries;
        TDirectoryListing listing(Dir.path());
        EXPECT_EQ(listing.ErrorCode(), 0);
        RDirEntry entry;
        while (listing.Next(entry))
            entries << entry;
        EXPECT_EQ(listing.ErrorCode(), 0);
        return entries;
    }
    RDirEntry Entry(const QString& name) const {
        for (const RDirEntry& entry : List())
            if (entry.Name == name) return entry;
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }
};

} // namespace Ostwerk::Win32Test
