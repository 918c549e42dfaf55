// The finders of a search text against a plain left-to-right comparison, on random texts built
// from pieces that stress the shortcuts: the rarest byte or unit first, both cases of it, letters
// whose upper case is another unit.
#include "engine/content_needle.h"
#include "engine/upper_case.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

using namespace Ostwerk;

namespace {

const QStringList Pieces{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("z"),
                         QStringLiteral("Z"), QStringLiteral(" "), QStringLiteral("s"), QStringLiteral("S"),
                         QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("µ"), QStringLiteral("Μ"),
                         QStringLiteral("ö"), QStringLiteral("Ö"), QStringLiteral("ſ"), QStringLiteral("ß")};

QString RandomText(std::mt19937& random, int maxPieces) {
    QString text;
    const int count = int(random() % (maxPieces + 1));
    for (int i = 0; i < count; ++i)
        text += Pieces[qsizetype(random() % Pieces.size())];
    return text;
}

qsizetype ReferenceFind(QStringView text, QStringView needle, qsizetype from, bool caseSensitive) {
    for (qsizetype at = from; at + needle.size() <= text.size(); ++at) {
        qsizetype k = 0;
        while (k < needle.size() &&
               (caseSensitive ? text[at + k] == needle[k]
                              : UpperChar(text[at + k].unicode()) == UpperChar(needle[k].unicode())))
            ++k;
        if (k == needle.size()) return at;
    }
    return -1;
}

// The byte finders answer only for the needles they are made for; others are left to the units.
qsizetype FindInBytes(const RNeedle& needle, QStringView text, qsizetype from) {
    const QByteArray bytes = text.toUtf8();
    const qsizetype start = text.left(from).toUtf8().size();
    const char* hit = FindNeedleBytes(needle, bytes.constData() + start, bytes.size() - start);
    return hit ? QString::fromUtf8(bytes.constData(), hit - bytes.constData()).size() : -1;
}

TEST(ContentNeedle, FindersAgreeWithPlainComparison) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 20000; ++round) {
        const bool caseSensitive = random() % 2 == 0;
        QString needleText = RandomText(random, 3);
        if (needleText.isEmpty()) needleText = QStringLiteral("a");
        const QString text = RandomText(random, 24);
        const qsizetype from = text.isEmpty() ? 0 : qsizetype(random() % (text.size() + 1));
        const RNeedle needle = MakeNeedle(needleText, caseSensitive, false);
        const qsizetype expected = ReferenceFind(text, needleText, from, caseSensitive);
        SCOPED_TRACE(QStringLiteral("needle \"%1\" in \"%2\" from %3, case %4")
                         .arg(needleText, text)
                         .arg(from)
                         .arg(caseSensitive)
                         .toStdString());
        QString folded;
        EXPECT_EQ(FindNeedleUnits(needle, text, from, folded), expected);
        // The byte filter of a text with I or S is exact only where no ı or ſ stands in the text.
        const bool byteFilterHolds = needle.Filter == TByteFilter::Exact ||
                                     (needle.Filter == TByteFilter::AsciiFold &&
                                      !(needle.MayFoldFromNonAscii && text.contains(QStringLiteral("ſ"))));
        if (byteFilterHolds) {
            EXPECT_EQ(FindInBytes(needle, text, from), expected);
        }
    }
}

// A scan asks again after each hit, from further on, with one cursor per text: the cursor must
// never hide an occurrence, also when one case of the rare character never comes.
TEST(ContentNeedle, CursorsKeepTheAnswersOfAscendingSearches) {
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        const bool caseSensitive = random() % 4 == 0;
        QString needleText = RandomText(random, 2);
        if (needleText.isEmpty()) needleText = QStringLiteral("z");
        const QString text = RandomText(random, 60);
        const RNeedle needle = MakeNeedle(needleText, caseSensitive, false);
        SCOPED_TRACE(QStringLiteral("needle \"%1\" in \"%2\"").arg(needleText, text).toStdString());
        QString folded;
        RUnitCursor units;
        for (qsizetype from = 0; from <= text.size(); from += 1 + qsizetype(random() % 3))
            ASSERT_EQ(FindNeedleUnits(needle, text, from, folded, &units),
                      ReferenceFind(text, needleText, from, caseSensitive))
                << "from " << from;
        if (needle.Filter != TByteFilter::AsciiFold || text.contains(QStringLiteral("ſ"))) continue;
        const QByteArray bytes = text.toUtf8();
        RByteCursor cursor;
        for (qsizetype from = 0; from <= text.size(); from += 1 + qsizetype(random() % 3)) {
            const qsizetype start = text.left(from).toUtf8().size();
            const char* hit =
                FindNeedleBytes(needle, bytes.constData() + start, bytes.size() - start, &cursor);
            const qsizetype found =
                hit ? QString::fromUtf8(bytes.constData(), hit - bytes.constData()).size() : -1;
            ASSERT_EQ(found, ReferenceFind(text, needleText, from, caseSensitive)) << "bytes from " << from;
        }
    }
}

TEST(ContentNeedle, ChoosesTheByteFilterByText) {
    const struct {
        const char* Text;
        bool CaseSensitive;
        TByteFilter Filter;
    } cases[] = {
        {"abc", true, TByteFilter::Exact},      {"äbc", true, TByteFilter::Exact},
        {"abc", false, TByteFilter::AsciiFold}, {"äbc", false, TByteFilter::None},
        {"a\nb", true, TByteFilter::Never},     {"a\rb", false, TByteFilter::Never},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(MakeNeedle(QString::fromUtf8(c.Text), c.CaseSensitive, false).Filter, c.Filter);
    }
    // A lone surrogate stands for a byte that is no UTF-8: only the decoded text can tell.
    EXPECT_EQ(MakeNeedle(QString(QChar(0xDCC3)), true, false).Filter, TByteFilter::None);
}

} // namespace
