/*
 * Checks the editing of an actions XML document. WithThunarAction puts the given action text in
 * for a unique-id, and WithoutThunarAction takes every action with that id out. Both return
 * std::nullopt when the document is not one actions list of the expected shape. Text outside the
 * affected actions, including whitespace, comments and the XML declaration, must come back
 * unchanged.
 */
#include "app/thunar_actions.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

// The action inserted in every case. Its id F3 must match exactly, so an action with id F30 is a
// different action.
const QString Ours = QStringLiteral("<action><unique-id>F3</unique-id><name>neu</name></action>");

TEST(ThunarActions, OurActionTakesThePlaceOfTheOldOneAndTheRestStaysAsItWas) {
    struct RCase {
        const char* Document;
        const char* With;
        const char* Without;
    };
    const RCase cases[] = {
        // Added at the end of the list.
        {"<actions>\n<action><unique-id>a</unique-id></action>\n</actions>\n",
         "<actions>\n<action><unique-id>a</unique-id></action>\n%1\n</actions>\n",
         "<actions>\n<action><unique-id>a</unique-id></action>\n</actions>\n"},
        // Replaced where it stood; a second copy goes.
        {"<actions>\n<action><unique-id>F3</unique-id><name>alt</name></action>\n"
         "<action> <unique-id> b </unique-id> "
         "</action>\n<action><unique-id>F3</unique-id></action>\n</actions>",
         "<actions>\n%1\n<action> <unique-id> b </unique-id> </action>\n</actions>",
         "<actions>\n<action> <unique-id> b </unique-id> </action>\n</actions>"},
        // Another id that only begins like ours, comments and a declaration stay.
        {"<?xml version=\"1.0\"?>\n<!-- eigene "
         "-->\n<actions><action><unique-id>F30</unique-id></action></actions>",
         "<?xml version=\"1.0\"?>\n<!-- eigene "
         "-->\n<actions><action><unique-id>F30</unique-id></action>\n%1</actions>",
         "<?xml version=\"1.0\"?>\n<!-- eigene "
         "-->\n<actions><action><unique-id>F30</unique-id></action></actions>"},
        {"<actions>\n</actions>\n", "<actions>\n%1\n</actions>\n", "<actions>\n</actions>\n"},
    };
    for (const RCase& c : cases) {
        const QString document = QString::fromUtf8(c.Document);
        // The expected text is a template whose %1 is filled with Ours. This pins where the action
        // lands: at the place of the first old copy, or just before the closing tag when there was
        // none.
        EXPECT_EQ(WithThunarAction(document, QStringLiteral("F3"), Ours), QString::fromUtf8(c.With).arg(Ours))
            << c.Document;
        EXPECT_EQ(WithoutThunarAction(document, QStringLiteral("F3")), QString::fromUtf8(c.Without))
            << c.Document;
    }
}

TEST(ThunarActions, ADocumentThatIsNoActionListIsLeftAlone) {
    // Empty text, an unclosed list, a broken action, a different root, a self-closed list and two
    // lists in a row are each refused by both functions.
    for (const char* document : {"", "<actions>", "<actions><action></actions>", "<andere/>", "<actions/>",
                                 "<actions></actions><actions></actions>"}) {
        EXPECT_EQ(WithThunarAction(QLatin1String(document), QStringLiteral("F3"), Ours), std::nullopt)
            << document;
        EXPECT_EQ(WithoutThunarAction(QLatin1String(document), QStringLiteral("F3")), std::nullopt)
            << document;
    }
}

TEST(ThunarActions, TheEmptyListTakesAnAction) {
    const std::optional<QString> document =
        WithThunarAction(EmptyThunarActions(), QStringLiteral("F3"), Ours);
    ASSERT_TRUE(document);
    // Adding the action and removing it again must give back EmptyThunarActions exactly, so the
    // empty document round-trips.
    EXPECT_EQ(WithoutThunarAction(*document, QStringLiteral("F3")), EmptyThunarActions());
}

} // namespace
} // namespace Ostwerk
