#pragma once
// A main window on a settings file of its own in a temporary folder, shown and loaded as at a start.
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"
#include "support/find_child.h"
#include "support/temp_tree.h"
#include "ui/app/help_files.h"
#include "ui/app/message_dialog.h"
#include "ui/components/checked_combo_box.h"
#include "ui/components/db_check_box.h"
#include "ui/main/app_help.h"
#include "ui/main/date_picker.h"
#include "ui/main/main_form.h"
#include "ui/result/result_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace Ostwerk::Test {

// A history entry searching the given folder, as a start of the program would have stored it.
inline RGrepOptions HistoryEntry(const QString& folder, const QString& searchInclude = QString()) {
    RGrepOptions entry;
    entry.Timestamp = EncodeDateTime(QDate(2024, 3, 5), QTime(14, 22, 10));
    entry.SearchOptions.Paths = folder;
    entry.PathsList = folder;
    entry.SearchOptions.PathIncludeMask = QStringLiteral("*");
    entry.PathIncludeMaskList = QStringLiteral("*");
    entry.SearchOptions.FileIncludeMask = QStringLiteral("*.*");
    entry.FileIncludeMaskkList = QStringLiteral("*.*;*.txt");
    entry.SearchOptions.SearchInclude = searchInclude;
    entry.SearchListInclude = searchInclude;
    return entry;
}

// The button of a message dialog that gives the result code.
inline QAbstractButton* ButtonWithResult(QMessageBox* box, int result) {
    for (QAbstractButton* button : box->buttons())
        if (button->property(ModalResultProperty).toInt() == result) return button;
    return nullptr;
}

// The visible non-modal messages with their texts, "\n" for line breaks.
inline QStringList MessageTexts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            texts.append(box->text());
    return texts;
}

inline void CloseMessages() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest() {
        std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0))
            ->SetFilename(Tree.Path("fyndra.ini"));
        RegisterSettings();
        SetHelpFolder(QString());
        Data = Tree.AddDir(QStringLiteral("data"));
        Tree.AddFile(QStringLiteral("data/a.txt"), "alpha");
    }

    ~MainFormTest() override {
        CloseMessages();
        CloseResultWindows();
        if (Form) delete Form.data();
    }

    // Creates and shows the window and lets its first activation run.
    void Open() {
        Form = new TfmMain();
        Form->show();
        Form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form));
        QCoreApplication::processEvents();
    }

    template <typename T> T* Child(const char* name) const { return Ostwerk::Test::Child<T>(Form, name); }
    TqimCheckedComboBox* List(const char* name) const { return Child<TqimCheckedComboBox>(name); }
    QComboBox* Combo(const char* name) const { return Child<QComboBox>(name); }
    TqimDBCheckBox* Box(const char* name) const { return Child<TqimDBCheckBox>(name); }
    TqimDatePicker* Picker(const char* name) const { return Child<TqimDatePicker>(name); }
    QPushButton* StartButton() const { return Child<QPushButton>("bnStart"); }
    QSlider* Slider() const { return Child<QSlider>("tbHistory"); }

    // Replaces the field's text by typing.
    static void Type(QComboBox* combo, const QString& text) {
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(combo->lineEdit(), text);
    }

    static RGrepOptions Entry(quint8 n) {
        RGrepOptions entry;
        ReadHistoryEntry(n, entry);
        return entry;
    }

    // Result windows searching the fixture's small tree end at once; they are closed after it.
    static void CloseResultWindows() {
        for (TfmResult* window : TfmResult::Windows())
            EXPECT_TRUE(QTest::qWaitFor([window] { return !window->IsSearchRunning(); }, 10000));
        for (TfmResult* window : TfmResult::Windows())
            window->close();
        EXPECT_TRUE(QTest::qWaitFor([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TfmResult::Windows().isEmpty();
        }));
    }

    TTempTree Tree;
    QString Data;
    QPointer<TfmMain> Form;
};

} // namespace Ostwerk::Test
