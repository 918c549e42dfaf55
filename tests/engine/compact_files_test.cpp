/*
 * Tests for storing search results compactly. They check that ascending found-row lists encode
 * into bytes no longer than their text and decode back exactly, and that lists which would not
 * read back the same are refused without touching the output. They check that ShownRowsTexts
 * trims, cuts and limits the found line texts. They check that TCompactFiles gives back every
 * appended random file just as a plain vector holds it, that files of one folder share it, and
 * that TFilesList takes files again after Clear.
 */
#include "engine/compact_files.h"
#include "engine/files_list.h"
#include "engine/found_rows_code.h"
#include "engine/text_encoding.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace Ostwerk {
namespace {

TEST(FoundRowsCode, AscendingNumbersReadBackExactly) {
    // The cases run from a single row up to the largest unsigned 64-bit value. Every one must code
    // into no more bytes than its text has characters.
    const QString cases[] = {"1", "3,17,18", "1,2,3,4,5,6,7,8,9,10", "127,128,16383,16384,4294967296",
                             "18446744073709551615"};
    for (const QString& rows : cases) {
        QByteArray code;
        ASSERT_TRUE(EncodeFoundRows(rows, code)) << rows.toStdString();
        EXPECT_LE(code.size(), rows.size()) << rows.toStdString();
        EXPECT_EQ(DecodeFoundRows(code), rows);
    }
}

TEST(FoundRowsCode, RefusesWhatWouldNotReadBackTheSame) {
    // Refused are: empty text, zero, a leading zero, duplicate or falling rows, empty items, other
    // separators, blanks, letters, one past the 64-bit maximum and a non-ASCII digit.
    const QString cases[] = {
        "", "0", "07", "3,3", "5,4", "1,,2", "1;2", "1,", ",1", "1, 2", "x", "1a", "18446744073709551616",
        "²"};
    for (const QString& rows : cases) {
        // On refusal the output must still hold "kept", so a failed encode never leaves a
        // half-written code.
        QByteArray code("kept");
        EXPECT_FALSE(EncodeFoundRows(rows, code)) << rows.toStdString();
        EXPECT_EQ(code, QByteArray("kept"));
    }
}

TEST(ShownRowsTexts, KeepsWhatTheLineHintShows) {
    const QString longLine = QString(260, QLatin1Char('x'));
    // A cut that ends in a blank must still read as a longer line once trimmed.
    const QString blankAtCut = QString(250, QLatin1Char('y')) + QStringLiteral("   z");
    struct RCase {
        QString Texts;
        QStringList Expected;
    };
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("Zeile %1").arg(i);
    // Blanks around a text are trimmed, a doubled quote reads as one, and a comma inside quotes
    // stays in the text. Both 260 x's and the 250 y's followed by blanks and "z" come back as 250
    // characters plus ".". At most MaxShownRows texts are kept.
    const RCase cases[] = {
        {"", {}},
        {"\"\"", {""}},
        {"\"  a \",\"b\"\"c\",\"d,e\"", {"a", "b\"c", "d,e"}},
        {"\"" + longLine + "\"", {QString(250, QLatin1Char('x')) + "."}},
        {"\"" + blankAtCut + "\"", {QString(250, QLatin1Char('y')) + "."}},
        {"\"" + many.join("\",\"") + "\"", many.mid(0, MaxShownRows)},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(SplitQuotedList(ShownRowsTexts(c.Texts), u",", true), c.Expected) << c.Texts.toStdString();
}

// Random files with what real results hold and what they rarely hold: shared and trailing-slash
// folders, links, names with non-ASCII letters and lone surrogates, own short names, found lines
// with quotes and long texts, line numbers that cannot be encoded.
class TRandomFiles {
public:
    // The seed fixes the whole sequence, so a failure reported with its seed can be replayed.
    explicit TRandomFiles(quint32 seed) : FRandom(seed) {}

    RFile Next() {
        static const QStringList folders{"/", "/a", "/a/", "/a/b", "/Übersicht/x y", "/srv/daten,alt"};
        static const QStringList names{"",           "a",   "README",  "archiv.tar.gz",
                                       "Straße.TXT", "ǆ.c", ".hidden", "x\"y,z.log"};
        static const QStringList extensions{"", "TXT", "GZ", "C", "LOG"};
        static const QStringList types{"", "Datei", "Textdatei"};
        static const TTextEncoding* const encodings[]{nullptr, &TTextEncoding::SystemAnsi(),
                                                      &TTextEncoding::Utf8(), &TTextEncoding::Utf16LE(),
                                                      &TTextEncoding::Utf16BE()};
        RFile f;
        f.Path = Pick(folders);
        if (Chance(3)) f.Path += QString::number(Bounded(50));
        if (Chance(10)) f.SymLink = QStringLiteral("/ziel/") + QString::number(Bounded(3));
        f.Filename = Pick(names) + QString::number(Bounded(1000));
        // 0xD800 plus up to 0x3FF is always a high surrogate with no low one after it.
        if (Chance(20)) f.Filename += QChar(char16_t(0xD800 + Bounded(0x400))); // lone surrogate
        f.AlternateName = Chance(10) ? QStringLiteral("KURZ~%1").arg(Bounded(9)) : f.Filename.toUpper();
        f.Extension = Pick(extensions);
        f.TypeName = Pick(types);
        f.ImageIndex = int(Bounded(4)) - 1;
        // The shift of 0 to 63 bits spreads sizes over every magnitude. With no shift and the top
        // bit set, the cast gives a negative size.
        f.Size = qint64(FRandom.generate64() >> Bounded(64));
        f.Attr = FRandom.generate();
        f.CreateTime = FRandom.generateDouble() * 50000;
        // WriteTime is zero one time in five, otherwise a value in (-1, 0].
        f.WriteTime = Chance(5) ? 0 : -FRandom.generateDouble();
        f.AccessTime = FRandom.generateDouble() * 1e6;
        f.Encoding = encodings[Bounded(5)];
        if (Chance(2)) {
            f.Found = int(Bounded(100000));
            f.FoundRows = RandomRows();
            f.FoundRowsTexts = RandomTexts();
        }
        return f;
    }

private:
    quint32 Bounded(quint32 n) { return FRandom.bounded(n); }
    // Chance(n) is true one time in n.
    bool Chance(quint32 oneIn) { return FRandom.bounded(oneIn) == 0; }
    const QString& Pick(const QStringList& list) { return list[qsizetype(Bounded(quint32(list.size())))]; }

    // A quarter of the time this returns text that cannot be encoded, and a quarter of the time it
    // returns empty text. Otherwise it returns 1 to 40 rows, each 1 to 2^24 above the last, so the
    // list strictly rises.
    QString RandomRows() {
        switch (Bounded(4)) {
        case 0:
            return QStringLiteral("1;2,,07"); // kept as text
        case 1:
            return {};
        default: {
            QStringList rows;
            quint64 line = 0;
            // The shift of 40 to 63 bits leaves at most 24 random bits, so the sum stays far below
            // the 64-bit limit even over 40 steps.
            for (quint32 n = 1 + Bounded(40); n > 0; --n)
                rows << QString::number(line += 1 + (FRandom.generate64() >> (40 + Bounded(24))));
            return rows.join(',');
        }
        }
    }

    // This builds 0 to 29 texts of up to 299 characters. Each character stays a blank one time in
    // four and is otherwise one of nine samples, among them a quote, a comma, a semicolon and a
    // tab. Quotes are doubled and each text is wrapped in quotes, the quoted-list form that
    // ShownRowsTexts reads.
    QString RandomTexts() {
        QStringList texts;
        for (quint32 n = Bounded(30); n > 0; --n) {
            QString text = QString(int(Bounded(300)), QLatin1Char(' '));
            for (QChar& c : text)
                if (!Chance(4)) c = QChar(char16_t(u"ab\",;ä€ \t"[Bounded(9)]));
            texts << QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"');
        }
        return texts.join(',');
    }

    QRandomGenerator FRandom;
};

TEST(CompactFiles, GivesBackEveryFileAsAPlainListHoldsIt) {
    // Each seed stores 1500 files and checks At as well as the separate Filename and Path reads.
    for (const quint32 seed : {1u, 20261213u, 4711u}) {
        TRandomFiles random(seed);
        // The plain list, with the found line texts as the store keeps them.
        std::vector<RFile> reference;
        TCompactFiles store;
        for (int i = 0; i < 1500; ++i) {
            RFile file = random.Next();
            store.Append(file);
            // The store gets the raw texts, so only the reference copy is changed here, after
            // Append.
            file.FoundRowsTexts = ShownRowsTexts(file.FoundRowsTexts);
            reference.push_back(std::move(file));
        }
        ASSERT_EQ(store.Count(), int(reference.size()));
        for (int i = 0; i < store.Count(); ++i) {
            EXPECT_EQ(store.At(i), reference[size_t(i)]) << "seed " << seed << " file " << i;
            EXPECT_EQ(store.Filename(i), reference[size_t(i)].Filename);
            EXPECT_EQ(store.Path(i), reference[size_t(i)].Path);
        }
        // One record read over and over, in random order: nothing of a file read before stays.
        QRandomGenerator order(seed);
        // The scratch record is reused, so Read must overwrite every field. A value left over from
        // a file read earlier would make the comparison fail.
        RFile scratch;
        for (int n = 0; n < 1500; ++n) {
            const int i = int(order.bounded(quint32(store.Count())));
            store.Read(i, scratch);
            EXPECT_EQ(scratch, reference[size_t(i)]) << "seed " << seed << " file " << i;
        }
    }
}

TEST(CompactFiles, FilesOfOneFolderShareItUnlessTheirLinkDiffers) {
    TCompactFiles store;
    RFile f;
    f.Path = QStringLiteral("/a");
    store.Append(f);
    f.Path = QStringLiteral("/b");
    store.Append(f);
    f.Path = QStringLiteral("/a");
    store.Append(f);
    f.SymLink = QStringLiteral("/z");
    store.Append(f);
    EXPECT_EQ(store.FolderOf(0), store.FolderOf(2));
    EXPECT_NE(store.FolderOf(0), store.FolderOf(1));
    // The same folder with a different SymLink needs its own folder entry. The last two checks
    // show that the link stays with that file only.
    EXPECT_NE(store.FolderOf(2), store.FolderOf(3));
    EXPECT_EQ(store.At(3).SymLink, QStringLiteral("/z"));
    EXPECT_TRUE(store.At(2).SymLink.isEmpty());
}

TEST(FilesList, ClearEmptiesTheListAndItTakesFilesAgain) {
    TFilesList list;
    RFile file;
    file.Path = QStringLiteral("/a");
    file.Filename = QStringLiteral("b");
    list.AddRange({file, file});
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    file.Filename = QStringLiteral("c");
    list.Add(file);
    // LockList hands out the store itself, so UnlockList must follow. IsValid(1) being false shows
    // that only the file added after Clear is left.
    const TCompactFiles& files = list.LockList();
    EXPECT_EQ(files.At(0), file);
    EXPECT_FALSE(files.IsValid(1));
    list.UnlockList();
}

} // namespace
} // namespace Ostwerk
