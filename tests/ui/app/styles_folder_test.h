#pragma once
// A temporary program folder with a "Styles" folder; every test leaves the native look behind.
#include "ui/app/styles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Ostwerk::Test {

class TStylesFolderTest : public testing::Test {
protected:
    void SetUp() override {
        NativeStyleName(); // before any test changes the look
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Styles")));
        SetStylesBaseFolder(FDir.path());
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        EXPECT_TRUE(TrySetStyleName(NativeStyleName()));
        UnloadStyleFiles();
        SetStylesBaseFolder(QString());
        SetColorSchemeReader({});
        QApplication::setPalette(QPalette());
    }
    void WriteStyle(const QString& fileName, const QByteArray& content) {
        QFile file(StylesFolder() + u'/' + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir FDir;
};

} // namespace Ostwerk::Test
