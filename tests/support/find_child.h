#pragma once
// Finds a window's parts by object name, as the user knows them from the window.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace Ostwerk::Test {

// A missing child fails the test and gives nullptr, so a renamed widget names itself.
template <typename T> T* Child(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

} // namespace Ostwerk::Test
