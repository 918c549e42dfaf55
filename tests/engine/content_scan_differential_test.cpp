// The fast content scan against the plain reference on generated files: every encoding with and
// without byte order mark, single-byte code pages, with and without UTF-8 detection, invalid UTF-8,
// all line-break kinds, long lines, letters whose upper case is special. FYNDRA_DIFF_ITERATIONS runs more
// files, FYNDRA_DIFF_SEED another series.
#include "support/content_reference.h"
#include "support/temp_tree.h"

#include "engine/text_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace Ostwerk;
using namespace Ostwerk::Test;

namespace {

quint64 EnvNumber(const char* name, quint64 fallback) {
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const quint64 number = value.toULongLong(&ok);
    return ok ? number : fallback;
}

// Pieces text is made of: letters whose upper case differs in length or maps onto ASCII (ß, ı, İ,
// ſ), final sigma, Cyrillic, CJK, characters outside the BMP (one with a case partner there),
// word separators, the quote that the row texts double, and a byte that is no UTF-8.
const QStringList& Pieces() {
    static const QStringList pieces{
        QStringLiteral("a"),      QStringLiteral("A"),      QStringLiteral("b"),  QStringLiteral("ab"),
        QStringLiteral(" "),      QStringLiteral("_"),      QStringLiteral("1"),  QStringLiteral("\""),
        QStringLiteral(","),      QStringLiteral("s"),      QStringLiteral("S"),  QStringLiteral("i"),
        QStringLiteral("I"),      QStringLiteral("k"),      QStringLiteral("ö"),  QStringLiteral("Ö"),
        QStringLiteral("ß"),      QStringLiteral("ẞ"),      QStringLiteral("ı"),  QStringLiteral("İ"),
        QStringLiteral("ſ"),      QStringLiteral("K"),      QStringLiteral("σ"),  QStringLiteral("ς"),
        QStringLiteral("Σ"),      QStringLiteral("ж"),      QStringLiteral("Ж"),  QStringLiteral("中"),
        QStringLiteral("😀"),      QStringLiteral("𐐀"),      QStringLiteral("𐐨"),  QStringLiteral("Größe"),
        QStringLiteral("GRÖSSE"), QStringLiteral("straße"), QStringLiteral("\t"), QStringLiteral("é"),
        QString(QChar(0xDCC3)), // the byte C3 on its own
    };
    return pieces;
}

class TGenerator {
public:
    explicit TGenerator(quint64 seed) : R(seed) {}

    int Below(int n) { return int(R() % quint64(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

    QString Pieces(int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += ::Pieces()[Below(int(::Pieces().size()))];
        return text;
    }

    QString Lines(QStringList& lines) {
        const int lineCount = OneIn(8) ? 0 : 1 + Below(12);
        static const char16_t* const breaks[] = {u"\n", u"\r\n", u"\r"};
        const int mixed = Below(4); // 3: every line its own break
        QString text;
        for (int i = 0; i < lineCount; ++i) {
            const int length = OneIn(40) ? 1000 + Below(3000) : Below(14);
            lines << Pieces(length);
            text += lines.back();
            if (i + 1 < lineCount || OneIn(2))
                text += QString::fromUtf16(breaks[mixed == 3 ? Below(3) : mixed]);
        }
        return text;
    }

    QByteArray Encode(const QString& text) {
        switch (Below(7)) {
        case 0:
            return EncodeFile(text, TTextEncoding::Utf8());
        case 6:
            return WithInvalidBytes(EncodeText(text, TTextEncodingKind::Windows1252));
        case 1:
            return WithInvalidBytes(EncodeText(text, TTextEncodingKind::Utf8));
        case 2:
            return OddByte(EncodeFile(WithLoneSurrogate(text), TTextEncoding::Utf16LE()));
        case 3:
            return OddByte(EncodeFile(WithLoneSurrogate(text), TTextEncoding::Utf16BE()));
        case 4:
            return EncodeText(text, TTextEncodingKind::Utf16LE); // no mark: read as 8-bit text
        default:
            return EncodeText(text, TTextEncodingKind::Utf8);
        }
    }

    // A search text: mostly a piece of the file, often in another case.
    QString SearchText(const QStringList& lines) {
        QString text;
        const QString line = lines.isEmpty() ? QString() : lines[Below(int(lines.size()))];
        if (!line.isEmpty() && !OneIn(4)) {
            const int start = Below(int(line.size()));
            text = line.mid(start, 1 + Below(6));
        } else {
            text = Pieces(1 + Below(2));
        }
        switch (Below(6)) {
        case 0:
            return text.toUpper();
        case 1:
            return text.toLower();
        default:
            return text;
        }
    }

    RSearchOptions Options(const QStringList& lines) {
        RSearchOptions o;
        if (!OneIn(6)) o.SearchInclude = SearchText(lines);
        if (OneIn(4)) o.SearchExclude = SearchText(lines);
        o.CaseSensitiveInclude = OneIn(2);
        o.WholeWordInclude = OneIn(3);
        o.CaseSensitiveExclude = OneIn(2);
        o.WholeWordExclude = OneIn(3);
        o.WithReplace = o.IsSearchInclude() && !OneIn(3);
        o.Detection.DetectUTF8 = !OneIn(3);
        static const TTextEncoding* const legacy[]{&TTextEncoding::Windows1252(), &TTextEncoding::Latin1(),
                                                   &TTextEncoding::Latin9()};
        o.Detection.LegacyCodePage = legacy[Below(3)];
        if (o.WithReplace) {
            switch (Below(5)) {
            case 0:
                break; // delete
            case 1:
                o.Replace = o.SearchInclude + o.SearchInclude;
                break;
            case 2:
                o.Replace = QStringLiteral("x\ny");
                break;
            default:
                o.Replace = Pieces(Below(4));
                break;
            }
        }
        return o;
    }

private:
    QByteArray WithInvalidBytes(QByteArray bytes) {
        for (int n = Below(4); n > 0; --n)
            bytes.insert(Below(int(bytes.size()) + 1), char(0x80 + Below(0x80)));
        return bytes;
    }
    QString WithLoneSurrogate(QString text) {
        if (OneIn(4)) text.insert(Below(int(text.size()) + 1), QChar(char16_t(OneIn(2) ? 0xD83D : 0xDC00)));
        return text;
    }
    QByteArray OddByte(QByteArray bytes) {
        if (OneIn(5)) bytes += 'z';
        return bytes;
    }

    std::mt19937_64 R;
};

TEST(ContentScanDifferential, AgreesWithThePlainReference) {
    const quint64 seed = EnvNumber("FYNDRA_DIFF_SEED", 20261213);
    const quint64 iterations = EnvNumber("FYNDRA_DIFF_ITERATIONS", 150);
    TTempTree tree;
    const QString path = tree.Path(QStringLiteral("file.txt"));
    TGenerator g(seed);
    for (quint64 i = 0; i < iterations; ++i) {
        QStringList lines;
        QString text = g.Lines(lines);
        // Now and then a file larger than one read block, so that lines cross block boundaries.
        const bool large = i % 250 == 75;
        if (large) {
            const QString block = text.left(200) + QStringLiteral("\r\n");
            text = block.repeated(int((17 << 18) / block.size()) + 1);
        }
        // Several searches on each file, as generating it costs more than scanning it.
        const QByteArray bytes = g.Encode(text);
        for (int k = large ? 3 : 0; k < 4; ++k) {
            const RSearchOptions options = g.Options(lines);
            const QString difference = CompareScanWithReference(path, bytes, options);
            ASSERT_TRUE(difference.isEmpty())
                << "FYNDRA_DIFF_SEED=" << seed << " iteration " << i << ": " << difference.toStdString()
                << "\ninclude \"" << Describe(options.SearchInclude).toStdString() << "\" case "
                << options.CaseSensitiveInclude << " word " << options.WholeWordInclude << ", exclude \""
                << Describe(options.SearchExclude).toStdString() << "\" case " << options.CaseSensitiveExclude
                << " word " << options.WholeWordExclude << ", replace " << options.WithReplace << " \""
                << Describe(options.Replace).toStdString() << "\"\nfile "
                << Describe(bytes.left(300)).toStdString();
        }
    }
}

} // namespace
