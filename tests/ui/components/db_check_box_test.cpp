/*
 * Tests the database check box, which links to one entry of a TIni settings store. Linking reads
 * the value and shows the entry's description as the tooltip. Clicking writes the value back, and
 * app events that report reloaded settings or a logout make the box read the value again. The
 * fixture gives each test a store over a file in a temporary tree, with one boolean entry defined,
 * and a box on a form. Further tests cover the caption label that the box keeps beside itself on
 * its parent.
 */
#include "app/events.h"
#include "settings/ini.h"
#include "settings/ini_mem_file_provider.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "ui/components/db_check_box.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk {
namespace {

const QString Entry = QStringLiteral("General.Banner");

class DBCheckBoxIni : public ::testing::Test {
protected:
    DBCheckBoxIni() { Ini = OpenIni(); }
    // A fresh store on the same file, as a second program start would open it.
    std::unique_ptr<TIni> OpenIni() const {
        // Each call builds a new provider on the same path, so a new store sees only what an
        // earlier store wrote to the file.
        auto provider = std::make_shared<TIniMemFileProvider>();
        provider->SetFilename(Path);
        auto ini = std::make_unique<TIni>(provider);
        // Defines "General"/"Banner" with the default "False" and the description that later
        // becomes the box's tooltip.
        ini->AddEntry(RIniDef::Create({}, QStringLiteral("General"), QStringLiteral("Banner"),
                                      QStringLiteral("False"), false, true,
                                      QStringLiteral("Startbild zeigen"), 0));
        return ini;
    }

    // Tree is declared before Path because Path is initialised from it, and members are
    // initialised in declaration order.
    Ostwerk::Test::TTempTree Tree;
    QString Path = Tree.Path(QStringLiteral("s.ini"));
    std::unique_ptr<TIni> Ini;
    QWidget Form;
    // Form is the parent and deletes the box when it is destroyed; Form is declared earlier, so it
    // exists when this initialiser runs.
    TqimDBCheckBox* Box = new TqimDBCheckBox(&Form);
};

TEST_F(DBCheckBoxIni, LinkLoadsValueAndDescription) {
    Ini->SetAsBoolean(Entry, true);
    // The entry name is given in lower case and still links, so the name lookup ignores case.
    Box->SetIniLink(Ini.get(), QStringLiteral("general.banner"));
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(Box->toolTip(), QStringLiteral("Startbild zeigen"));
}

TEST_F(DBCheckBoxIni, ClickWritesThroughTheFileAndReloads) {
    Box->SetIniLink(Ini.get(), Entry);
    ASSERT_FALSE(Box->isChecked());
    Box->click();
    EXPECT_TRUE(Box->isChecked());
    // The click updates the in-memory store at once.
    EXPECT_TRUE(Ini->GetAsBoolean(Entry));

    // A new store on the same file shows that the value reached the file, not only the first
    // store's memory.
    const std::unique_ptr<TIni> reopened = OpenIni();
    EXPECT_TRUE(reopened->GetAsBoolean(Entry));
    TqimDBCheckBox second(&Form);
    second.SetIniLink(reopened.get(), Entry);
    EXPECT_TRUE(second.isChecked());

    // A change made elsewhere shows after the settings are reported as reloaded.
    reopened->SetAsBoolean(Entry, false);
    Ini = OpenIni();
    // SetIni switches the store and reads it at once, so the false written through the reopened
    // store shows.
    Box->SetIni(Ini.get());
    EXPECT_FALSE(Box->isChecked());
    Ini->SetAsBoolean(Entry, true);
    // The store changed without the box being told; only the event makes the box read the value
    // again. The logout event below does the same.
    AppEvent(QStringLiteral("DatabaseIniAfterLoad"), nullptr).DoEvent(nullptr);
    EXPECT_TRUE(Box->isChecked());
    Ini->SetAsBoolean(Entry, false);
    AppEvent(QStringLiteral("DatabaseAfterLogout"), nullptr).DoEvent(nullptr);
    EXPECT_FALSE(Box->isChecked());
}

TEST_F(DBCheckBoxIni, WithoutDefinedEntryToggleWritesNothing) {
    struct RCase {
        const char* Name;
        bool WithIni;
        QString EntryName;
    };
    // Three ways a link can lack a defined entry. In each, Toggle still flips the box, which
    // starts unchecked, but the stored value stays false.
    const RCase cases[] = {
        {"no store", false, Entry},
        {"no entry name", true, QString()},
        {"undefined entry", true, QStringLiteral("General.Nothing")},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TqimDBCheckBox box(&Form);
        box.SetIniLink(c.WithIni ? Ini.get() : nullptr, c.EntryName);
        box.Toggle();
        EXPECT_TRUE(box.isChecked());
        EXPECT_FALSE(Ini->GetAsBoolean(Entry));
    }
}

TEST(DBCheckBox, LabelShowsCaptionUnlessItIsTheName) {
    struct RCase {
        const char* Caption;
        bool LabelVisible;
        QString BoxText;
    };
    // With the label visible, the caption goes only to the label and the box text stays empty. The
    // exception is a caption equal to the object name "cbSub", which stays on the box as well.
    // With the label hidden, the caption goes on the box. In all cases the label text equals the
    // caption.
    const RCase cases[] = {
        {"Unterordner", true, QString()},
        {"cbSub", true, QStringLiteral("cbSub")},
        {"Unterordner", false, QStringLiteral("Unterordner")},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        QWidget form;
        TqimDBCheckBox box(&form);
        box.setObjectName(QStringLiteral("cbSub"));
        box.SetControlLabelVisible(c.LabelVisible);
        box.SetCaption(QString::fromLatin1(c.Caption));
        EXPECT_EQ(box.ControlLabel()->text(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(box.text(), c.BoxText);
    }
}

TEST(DBCheckBox, LabelFollowsBoxPositionVisibilityAndEnabledState) {
    QWidget form;
    form.resize(400, 200);
    auto* box = new TqimDBCheckBox(&form);
    box->SetCaption(QStringLiteral("Unterordner"));
    box->setGeometry(150, 20, 100, 19);
    form.show();
    QLabel* label = box->ControlLabel();
    EXPECT_EQ(label->parentWidget(), &form);
    // The label sits left of the box on the same row: it is 110 wide from x 40, ends at x 150
    // where the box starts, and has the box's height.
    EXPECT_EQ(label->geometry(), QRect(40, 20, 110, 19));
    EXPECT_TRUE(label->isVisible());

    box->move(200, 50);
    // Moving the box by (50, 30) moves the label by the same amount.
    EXPECT_EQ(label->geometry().topLeft(), QPoint(90, 50));
    box->setLayoutDirection(Qt::RightToLeft);
    // Right to left puts the label on the right side: the box at x 200 with width 100 ends at 300,
    // where the label now starts.
    EXPECT_EQ(label->geometry().left(), 300);
    box->setLayoutDirection(Qt::LeftToRight);

    box->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    box->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());

    box->hide();
    EXPECT_FALSE(label->isVisible());
    box->show();
    EXPECT_TRUE(label->isVisible());

    QWidget other;
    box->setParent(&other);
    // Reparenting the box moves the label to the new parent, so the two stay siblings.
    EXPECT_EQ(label->parentWidget(), &other);
    box->setParent(&form);
}

TEST(DBCheckBox, LabelClickFocusesBoxWithoutToggling) {
    QWidget form;
    form.resize(400, 100);
    auto* box = new TqimDBCheckBox(&form);
    auto* other = new TqimDBCheckBox(&form);
    box->SetCaption(QStringLiteral("Unterordner"));
    box->setGeometry(150, 20, 100, 19);
    other->setGeometry(150, 60, 100, 19);
    form.show();
    // The form is made the active window so that setFocus takes effect in the test.
    QApplication::setActiveWindow(&form);
    other->setFocus();
    QTest::mouseClick(box->ControlLabel(), Qt::LeftButton);
    EXPECT_TRUE(box->hasFocus());
    // A click on the label gives the box focus but does not toggle it.
    EXPECT_FALSE(box->isChecked());
}

} // namespace
} // namespace Ostwerk
