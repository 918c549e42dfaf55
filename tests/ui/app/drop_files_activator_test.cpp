/*
 * Tests ActivateDropFiles on an editable combo box by sending synthetic drag-enter and drop events
 * of the kind a file manager delivers. The fixture registers a callback that records the sender
 * and the dropped local paths. Each test checks what reached it: local files in drop order with
 * the box as sender, nothing for remote addresses, plain text or an empty list, and continued
 * handling after the box's style and editor are replaced.
 */
#include "ui/app/drop_files_activator.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyleFactory>
#include <QUrl>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

struct RDrop {
    bool Accepted = false;
    bool EnterAccepted = false;
};

// Drags the data onto the widget and drops it there, as a file manager does.
RDrop DropOn(QWidget* aTarget, const QMimeData& aData) {
    RDrop result;
    // The enter event has to be accepted for a real drag to reach the drop, so its result is kept
    // apart from the drop's.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &enter);
    result.EnterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &drop);
    result.Accepted = drop.isAccepted();
    return result;
}

// The caller owns the returned data and keeps it in a unique_ptr, since the events only point at
// it.
QMimeData* UriList(const QList<QUrl>& aUrls) {
    auto* data = new QMimeData;
    data->setUrls(aUrls);
    return data;
}

class DropFilesActivatorTest : public ::testing::Test {
protected:
    DropFilesActivatorTest() {
        Combo.setEditable(true);
        // The callback is registered on the box, yet drops on its line edit must reach it too,
        // with the box given as sender.
        ActivateDropFiles(&Combo, [this](QWidget* sender, const QStringList& files) {
            Senders << sender;
            Dropped << files;
        });
    }

    QComboBox Combo;
    QList<QWidget*> Senders;
    QList<QStringList> Dropped;
};

TEST_F(DropFilesActivatorTest, LocalFilesReachTheCallbackInDropOrder) {
    const std::unique_ptr<QMimeData> data(UriList(
        {QUrl::fromLocalFile(QStringLiteral("/b/x y.txt")), QUrl::fromLocalFile(QStringLiteral("/a"))}));
    // The editor of the box is what the pointer is over.
    const RDrop drop = DropOn(Combo.lineEdit(), *data);
    EXPECT_TRUE(drop.EnterAccepted);
    EXPECT_TRUE(drop.Accepted);
    ASSERT_EQ(Dropped.size(), 1);
    EXPECT_EQ(Dropped[0], (QStringList{QStringLiteral("/b/x y.txt"), QStringLiteral("/a")}));
    EXPECT_EQ(Senders[0], &Combo);
    // The drop is the handler's: no address lands in the field as text.
    EXPECT_TRUE(Combo.currentText().isEmpty());
}

TEST_F(DropFilesActivatorTest, DropsWithoutALocalFileAreLeftToTheControl) {
    const std::unique_ptr<QMimeData> remote(UriList({QUrl(QStringLiteral("https://example.org/a.txt"))}));
    // For the remote address the drop must not be accepted; for plain text and an empty list only
    // the absence of a callback is checked below.
    EXPECT_FALSE(DropOn(&Combo, *remote).Accepted);
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("plain"));
    DropOn(&Combo, *text);
    const std::unique_ptr<QMimeData> none(UriList({}));
    DropOn(&Combo, *none);
    EXPECT_TRUE(Dropped.isEmpty());
}

TEST_F(DropFilesActivatorTest, StillWorksAfterAStyleChange) {
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    Combo.setStyle(style.get());
    // A new style may give the box a new editor.
    Combo.setLineEdit(new QLineEdit(&Combo));
    // The box returns to the application style before the Fusion style object is destroyed at the
    // end of the scope.
    Combo.setStyle(nullptr);
    const std::unique_ptr<QMimeData> data(UriList({QUrl::fromLocalFile(QStringLiteral("/c"))}));
    EXPECT_TRUE(DropOn(Combo.lineEdit(), *data).Accepted);
    EXPECT_TRUE(DropOn(&Combo, *data).Accepted);
    // One drop on the new editor and one on the box give exactly two callbacks.
    EXPECT_EQ(Dropped.size(), 2);
    // Drops must still be enabled on the box after the style and editor change.
    EXPECT_TRUE(Combo.acceptDrops());
}

} // namespace
} // namespace Ostwerk
