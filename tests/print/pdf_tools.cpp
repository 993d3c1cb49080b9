/*
 * Wraps poppler's command-line tools for the print tests. Each Pdf* helper builds an argument
 * list, runs the program through RunTool and returns its standard output. PdfWords parses the
 * -bbox XHTML into word boxes. PdfPageDifference compares one page of each file, first by their
 * sorted word lists and then by rendering both with pdftoppm and comparing every pixel.
 * PdfDifference applies it page by page after checking the page counts, and an empty string means
 * no difference was found.
 */
#include "pdf_tools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace dorv::testing {

// Waits up to 60 seconds. A timeout, crash or nonzero exit gives an empty string, so to a caller a
// failed run looks like empty output. Standard error is never read.
QString RunTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString &pdf) { return RunTool("pdfinfo", {pdf}); }

QString PdfText(const QString &pdf, int page) {
    QStringList args{"-layout", "-enc", "UTF-8"};
    // A page of 0 or less leaves out -f/-l, so the whole document is converted.
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The output file "-" makes pdftotext write to standard output, which RunTool captures.
    return RunTool("pdftotext", args << pdf << "-");
}

QString PdfFonts(const QString &pdf) { return RunTool("pdffonts", {pdf}); }

QString PdfBboxes(const QString &pdf, int page) {
    QStringList args{"-bbox", "-enc", "UTF-8"};
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return RunTool("pdftotext", args << pdf << "-");
}

QImage PdfPage(const QString &pdf, int page, int dpi, const QString &pngStem) {
    const QString p = QString::number(page);
    // -singlefile makes pdftoppm write exactly pngStem + ".png", with no page suffix. RunTool's
    // result is ignored, so failure shows only as a null image when that file cannot be loaded.
    RunTool("pdftoppm", {"-png", "-singlefile", "-r", QString::number(dpi), "-f", p, "-l", p, pdf, pngStem});
    return QImage(pngStem + ".png");
}

int PdfPageCount(const QString &pdf) {
    // Failure of pdfinfo gives empty text, no match and so -1.
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(PdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool AllFontsEmbedded(const QString &pdffonts) {
    // Columns emb, sub, uni, object number, generation.
    static const QRegularExpression row(R"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
    // The header and separator lines of pdffonts do not match the row pattern, so only font rows
    // are counted; capture 1 is the emb column.
    int fonts = 0;
    for (const QString &line : pdffonts.split('\n')) {
        const auto m = row.match(line);
        if (!m.hasMatch()) continue;
        ++fonts;
        if (m.captured(1) != "yes") return false;
    }
    // With no font rows, for example after pdffonts failed, the result is false rather than a
    // vacuous pass.
    return fonts > 0;
}

QList<PdfWord> PdfWords(const QString &bboxes) {
    // Assumes pdftotext's attribute order xMin, yMin, xMax, yMax. The word text is taken as it
    // stands, so XML entities stay escaped.
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PdfWord> words;
    for (auto it = re.globalMatch(bboxes); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble()});
    }
    return words;
}

namespace {

// The words of each page, sorted.
QList<QList<PdfWord>> WordsByPage(const QString &bboxes) {
    QList<QList<PdfWord>> pages;
    // Text before the first "<page " is the document header, so chunk 0 is skipped and each later
    // chunk holds one page's words.
    const QStringList chunks = bboxes.split("<page ");
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        QList<PdfWord> words = PdfWords(chunks[i]);
        // Sorting by text, then yMin, then xMin makes two pages with the same words drawn in a
        // different order compare equal.
        std::sort(words.begin(), words.end(), [](const PdfWord &x, const PdfWord &y) {
            return std::tie(x.text, x.yMin, x.xMin) < std::tie(y.text, y.yMin, y.xMin);
        });
        pages.append(words);
    }
    return pages;
}

QString Describe(const PdfWord &w) {
    return QString("%1 (%2, %3)-(%4, %5)")
        .arg(w.text)
        .arg(w.xMin, 0, 'f', 6)
        .arg(w.yMin, 0, 'f', 6)
        .arg(w.xMax, 0, 'f', 6)
        .arg(w.yMax, 0, 'f', 6);
}

}  // namespace

QString PdfPageDifference(const QString &a, int pageA, const QString &b, int pageB, int dpi, const QString &pngStem) {
    // Each listing covers one page, so only element 0 matters. value(0) yields an empty list when
    // there is no page, and two empty lists pass on to the rendering step.
    const QList<PdfWord> x = WordsByPage(PdfBboxes(a, pageA)).value(0), y = WordsByPage(PdfBboxes(b, pageB)).value(0);
    if (x.size() != y.size()) return QString("%1 words beside %2").arg(x.size()).arg(y.size());
    for (qsizetype i = 0; i < x.size(); ++i) {
        // Tolerance in points. For example, 72.00001 against 72.000015 passes, and against
        // 72.00003 fails.
        constexpr double kPoint = 1e-5;
        const PdfWord &u = x[i], &v = y[i];
        if (u.text != v.text || std::abs(u.xMin - v.xMin) > kPoint || std::abs(u.yMin - v.yMin) > kPoint ||
            std::abs(u.xMax - v.xMax) > kPoint || std::abs(u.yMax - v.yMax) > kPoint)
            return QString("%1 beside %2").arg(Describe(u), Describe(v));
    }
    const QImage imageA = PdfPage(a, pageA, dpi, pngStem + "-a");
    const QImage imageB = PdfPage(b, pageB, dpi, pngStem + "-b");
    // Only A is tested for null. A null B has size 0x0, which differs from a rendered A, so it
    // also gives "not rendered".
    if (imageA.isNull() || imageA.size() != imageB.size()) return QString("not rendered");
    int differ = 0;
    // Exact comparison with no colour tolerance. Every differing pixel is counted, not just the
    // first.
    for (int row = 0; row < imageA.height(); ++row)
        for (int col = 0; col < imageA.width(); ++col) differ += imageA.pixel(col, row) != imageB.pixel(col, row);
    if (differ > 0) return QString("%1 pixels differ").arg(differ);
    return {};
}

QString PdfDifference(const QString &a, const QString &b, int dpi, const QString &pngStem) {
    const int pages = PdfPageCount(a);
    if (pages < 1 || pages != PdfPageCount(b)) return QString("%1 pages beside %2").arg(pages).arg(PdfPageCount(b));
    // Every page reuses the same pngStem, so each page's PNGs overwrite the previous page's. The
    // first differing page ends the walk.
    for (int p = 1; p <= pages; ++p)
        if (const QString d = PdfPageDifference(a, p, b, p, dpi, pngStem); !d.isEmpty())
            return QString("page %1: %2").arg(p).arg(d);
    return {};
}

bool WordBox(const QString &bboxes, const QString &word, double &xMin, double &yMin, double &xMax, double &yMax) {
    // Re-parses the whole listing on each call and takes the first match in listing order. The
    // outputs are untouched when nothing matches.
    for (const PdfWord &w : PdfWords(bboxes)) {
        if (w.text != word) continue;
        xMin = w.xMin;
        yMin = w.yMin;
        xMax = w.xMax;
        yMax = w.yMax;
        return true;
    }
    return false;
}

}  // namespace dorv::testing
