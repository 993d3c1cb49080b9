// The canvas's page rule, and the Qt job writing A4 PDF pages with text
// placed by its top-left corner on an opaque background, where the
// painter's own text drawing puts it.
#include "print/layer/print_job.h"
#include "print/layer/qt_canvas.h"
#include "print/layer/recording_canvas.h"

#include "no_printer.h"
#include "pdf_tools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dorv::print {
namespace {

// A script of canvas calls: 'T' draws a text, 'L' a line, 'R' a rectangle,
// 'N' asks for a new page.
void Play(Canvas &canvas, const std::string &script) {
    int n = 0;
    for (char c : script) {
        switch (c) {
        case 'T':
            ++n;
            canvas.textOut(10, 10 * n, "t" + std::to_string(n));
            break;
        case 'L': canvas.line(0, 0, 10, 10); break;
        case 'R': canvas.rectangle({0, 0, 10, 10}); break;
        case 'N': canvas.newPage(); break;
        }
    }
}

TEST(Canvas, PagesStartOnlyWhenSomethingIsDrawnOnThem) {
    struct Case {
        const char *script;
        int pages;
        std::vector<int> pageOfEachDrawing;
    };
    const Case cases[] = {
        {"", 0, {}},
        {"N", 0, {}},
        {"NN", 0, {}},
        {"T", 1, {1}},
        {"TN", 1, {1}},  // no blank page after the last drawing
        {"TNT", 2, {1, 2}},
        {"TTNTNT", 3, {1, 1, 2, 3}},
        {"NT", 2, {2}},           // a break asked for before anything: page 1 stays blank
        {"TNNT", 3, {1, 3}},      // two breaks in a row: a blank page between
        {"LNRNT", 3, {1, 2, 3}},  // lines and rectangles start pages too
    };
    for (const auto &c : cases) {
        RecordingCanvas canvas;
        Play(canvas, c.script);
        EXPECT_EQ(canvas.pageCount(), c.pages) << c.script;
        std::vector<int> pages;
        for (const auto &op : canvas.ops()) pages.push_back(op.Page);
        EXPECT_EQ(pages, c.pageOfEachDrawing) << c.script;
    }
}

TEST(Canvas, RecordsTheStateEachDrawingWasMadeIn) {
    RecordingCanvas canvas;
    CanvasFont font;
    font.Name = std::string(kMsGothic);
    font.Size = 12;
    font.FixedPitch = true;
    canvas.setFont(font);
    canvas.setBrushColour(kSilver);
    canvas.textOut(300, 3950, "  85");
    canvas.setBrushColour(kWhite);
    canvas.setPenWidth(3);
    canvas.rectangle({100, 200, 1900, 720});
    canvas.setPenWidth(0);  // a pen is at least one pixel wide
    canvas.setUnitScale(1400.0 / 297, 1100.0 / 209);
    canvas.line(1, 2, 3, 4);

    const auto &ops = canvas.ops();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].What, CanvasOp::Kind::Text);
    EXPECT_EQ(ops[0].Text, "  85");  // leading blanks kept
    EXPECT_EQ(ops[0].X, 300);
    EXPECT_EQ(ops[0].Y, 3950);
    EXPECT_EQ(ops[0].Font, font);
    EXPECT_EQ(ops[0].Brush, kSilver);
    EXPECT_EQ(ops[1].What, CanvasOp::Kind::Rectangle);
    EXPECT_EQ((Rect{ops[1].X, ops[1].Y, ops[1].X2, ops[1].Y2}), (Rect{100, 200, 1900, 720}));
    EXPECT_EQ(ops[1].PenWidth, 3);
    EXPECT_EQ(ops[1].Brush, kWhite);
    EXPECT_EQ(ops[2].PenWidth, 1);
    EXPECT_DOUBLE_EQ(ops[2].ScaleX, 1400.0 / 297);
    EXPECT_DOUBLE_EQ(ops[2].ScaleY, 1100.0 / 209);
}

// A chart that fills its rectangle, to see where the canvas puts it.
class FilledChart : public QtCanvasChart {
public:
    std::string label() const override { return "filled"; }
    void paint(QPainter &painter, const QRectF &target) const override { painter.fillRect(target, Qt::red); }
};

// The PDF side of the job: HOME points into a temporary folder so the
// documents folder is a fresh one.
class PrintJobPdf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedHome_ = qgetenv("HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (savedConfig_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    QStringList pdfs() const {
        return QDir(home_.filePath("Documents/Dorv")).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }

    dorv::testing::NoPrinterScope noPrinter_;
    QTemporaryDir home_;
    QByteArray savedHome_, savedConfig_;
};

TEST_F(PrintJobPdf, NothingDrawnWritesNoFile) {
    PrintJob job("成績一覧表", Orientation::Landscape);
    job.canvas().newPage();
    job.end();
    EXPECT_EQ(job.pageCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(job.pdfPath()));
    EXPECT_TRUE(pdfs().isEmpty());
}

TEST_F(PrintJobPdf, AJobThatCannotStartRaisesAtTheFirstDrawing) {
    // The documents folder's "Dorv" is a file: no PDF can be written there.
    ASSERT_TRUE(QDir().mkpath(home_.filePath("Documents")));
    QFile blocker(home_.filePath("Documents/Dorv"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PrintJob job("成績一覧表", Orientation::Landscape);
    // The message names the file that could not be written.
    try {
        job.canvas().textOut(0, 0, "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "印刷を開始できません。ファイル " + job.pdfPath() + " を作成できません");
        EXPECT_TRUE(job.pdfPath().startsWith(home_.filePath("Documents/Dorv/成績一覧表_")));
    }
    EXPECT_EQ(job.pageCount(), 0);
    job.end();
}

TEST_F(PrintJobPdf, WritesA4PagesInTheOrientationAsked) {
    struct Case {
        Orientation orientation;
        const char *size;
    };
    for (const Case c :
         {Case{Orientation::Landscape, "842 x 595 pts (A4)"}, Case{Orientation::Portrait, "595 x 842 pts (A4)"}}) {
        QString path;
        {
            PrintJob job("個人票", c.orientation);
            EXPECT_EQ(job.canvas().dpiX(), 600);
            EXPECT_EQ(job.canvas().dpiY(), 600);
            // A4 inside 5 mm margins: 200 x 287 mm.
            const int across = c.orientation == Orientation::Portrait ? 200 : 287;
            const int down = c.orientation == Orientation::Portrait ? 287 : 200;
            EXPECT_NEAR(job.canvas().pageWidth(), across / 25.4 * 600, 5);  // Qt rounds A4 to whole points
            EXPECT_NEAR(job.canvas().pageHeight(), down / 25.4 * 600, 5);
            job.canvas().textOut(0, 0, "一頁目");
            job.canvas().newPage();
            job.canvas().textOut(0, 0, "二頁目");
            job.canvas().newPage();
            path = job.pdfPath();
        }  // the job ends with its scope
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("個人票_")) << path.toStdString();
        const QString info = dorv::testing::PdfInfo(path);
        EXPECT_TRUE(info.contains(c.size)) << info.toStdString();
        EXPECT_EQ(dorv::testing::PdfPageCount(path), 2);
        EXPECT_TRUE(dorv::testing::PdfText(path, 1).contains("一頁目"));
        EXPECT_TRUE(dorv::testing::PdfText(path, 2).contains("二頁目"));
    }
    EXPECT_EQ(pdfs().size(), 2);  // two jobs within a second keep both files
}

TEST_F(PrintJobPdf, TextSitsByItsTopLeftCornerOnItsBrushColourInAnIpaFont) {
    PrintJob job("layout", Orientation::Portrait);
    Canvas &canvas = job.canvas();
    CanvasFont font;
    font.Name = std::string(kMsMincho);
    font.Size = 24;
    font.FixedPitch = true;
    canvas.setFont(font);
    canvas.setBrushColour(kSilver);
    canvas.textOut(600, 1200, "WMW  ");  // one inch across, two down; blanks count
    canvas.setBrushColour(kWhite);
    FilledChart chart;
    canvas.chart(chart, {1200, 3000, 2400, 3600});
    job.end();
    const QString pdf = job.pdfPath();

    // The printable area starts at the 5 mm margins: 14.17 points.
    const double margin = PrintJob::kMarginMm / 25.4 * 72;
    double x0, y0, x1, y1;
    ASSERT_TRUE(dorv::testing::WordBox(dorv::testing::PdfBboxes(pdf), "WMW", x0, y0, x1, y1));
    EXPECT_NEAR(x0, margin + 72, 1.5);
    EXPECT_NEAR(y0, margin + 144, 1.5);   // the top, not the baseline, at y
    EXPECT_NEAR(y1 - y0, 24 * 1.0, 8.0);  // a 24-point line
    EXPECT_NEAR(x1 - x0, 3 * 12, 1.5);    // fixed pitch: half-width is half of 24 points

    const QString fonts = dorv::testing::PdfFonts(pdf);
    EXPECT_TRUE(fonts.contains("IPAMincho")) << fonts.toStdString();
    EXPECT_TRUE(dorv::testing::AllFontsEmbedded(fonts)) << fonts.toStdString();

    // At 60 dpi one device pixel of 600 is a tenth of a rendered pixel.
    const QImage page = dorv::testing::PdfPage(pdf, 1, 60, home_.filePath("page"));
    ASSERT_FALSE(page.isNull());
    const int mx = qRound(margin / 72 * 60);
    auto px = [&](int deviceX, int deviceY) { return page.pixelColor(mx + deviceX / 10, mx + deviceY / 10); };
    // The silver reaches over the two trailing blanks, and not below the line.
    EXPECT_EQ(px(600 + 5 * 100 - 20, 1200 + 20), QColor(192, 192, 192));
    EXPECT_EQ(px(600 + 5 * 100 + 40, 1200 + 20), QColor(Qt::white));
    EXPECT_EQ(px(620, 1200 + 250), QColor(Qt::white));
    // The chart fills its rectangle and nothing outside it.
    EXPECT_EQ(px(1800, 3300), QColor(Qt::red));
    EXPECT_EQ(px(1100, 3300), QColor(Qt::white));
    EXPECT_EQ(px(2500, 3300), QColor(Qt::white));
}

// A text as a sheet draws it: where, in which font, on which colour.
struct TextCase {
    int x, y;
    double scaleX, scaleY;
    CanvasFont font;
    RgbColour brush;
    std::string text;
};

CanvasFont FontOf(std::string_view name, double size, bool fixedPitch = false, RgbColour colour = kBlack) {
    return {std::string(name), size, fixedPitch, false, colour};
}

TEST_F(PrintJobPdf, AFontIsAsLargeAsItsSizeAsksNotRoundedToWholePixels) {
    // The print face's full-width characters are one em across, its
    // half-width ones half of it: a text measures its size in pixels per
    // full-width character, in units of the coordinates at any unit scale.
    // A sheet puts columns under a heading by those widths: the individual
    // sheet's 2 points are 16 2/3 pixels, its heading three per column of
    // 50 units (17 would move the last columns by a whole number's width).
    PrintJob job("widths", Orientation::Portrait);
    Canvas &canvas = job.canvas();
    const std::string text = "　５計　５平均 123";  // 7 full-width and 4 half-width
    for (const double size : {2.0, 4.0, 8.0, 10.0, 12.0, 14.0, 7.3})
        for (const auto &[sx, sy] : {std::pair{1.0, 1.0}, std::pair{1400.0 / 297, 1100.0 / 209}}) {
            canvas.setUnitScale(sx, sy);
            canvas.setFont(FontOf(kMsMincho, size));
            const double em = size * PrintJob::kResolution / 72;
            EXPECT_NEAR(canvas.textWidth(text), 9 * em, 0.01) << "size " << size << ", unit scale " << sx;
        }
}

// The texts drawn straight with the painter's own text drawing at a point,
// on a background filled as wide as the font metrics' advance. Qt sizes a
// font in whole pixels of the device: a size between (2 points are 16 2/3
// pixels at 600 dpi) is drawn three times as large in coordinates a third
// as large, which comes to whole pixels for every whole point size.
class PainterTexts : public QtCanvasChart {
public:
    explicit PainterTexts(const std::vector<TextCase> &texts) : texts_(texts) {}
    std::string label() const override { return "texts"; }
    void paint(QPainter &painter, const QRectF &) const override {
        for (const TextCase &t : texts_) {
            const double pixels = t.font.Size * painter.device()->logicalDpiY() / 72;
            const int k = pixels == std::round(pixels) ? 1 : 3;
            EXPECT_EQ(pixels * k, std::round(pixels * k)) << t.text;
            painter.setWorldTransform(QTransform::fromScale(t.scaleX / k, t.scaleY / k));
            QFont font(QString::fromStdString(t.font.Name));
            font.setPixelSize(static_cast<int>(std::round(pixels * k)));
            font.setFixedPitch(t.font.FixedPitch);
            font.setBold(t.font.Bold);
            font.setKerning(false);
            painter.setFont(font);
            const QString text = QString::fromStdString(t.text);
            const QFontMetricsF metrics(painter.font(), painter.device());
            painter.fillRect(QRectF(t.x * k, t.y * k, metrics.horizontalAdvance(text), metrics.height()),
                             QColor(t.brush.Red, t.brush.Green, t.brush.Blue));
            painter.setPen(QColor(t.font.Colour.Red, t.font.Colour.Green, t.font.Colour.Blue));
            painter.drawText(QPointF(t.x * k, t.y * k + metrics.ascent()), text);
        }
    }

private:
    const std::vector<TextCase> &texts_;
};

TEST_F(PrintJobPdf, TextLandsWhereThePaintersOwnTextDrawingPutsIt) {
    const double kojinX = 1400.0 / 297, kojinY = 1100.0 / 209;
    const std::vector<TextCase> texts = {
        // Blanks before and after count for the background.
        {300, 3950, 1, 1, FontOf(kMsGothic, 12, true), kSilver, "   85   90            "},
        {1000, 200, 1, 1, FontOf(kMsPGothic, 24), kWhite, "令和08年度２学期懇談資料"},
        {300, 4100, 1, 1, FontOf(kMsGothic, 12, true), kSilver, "　　　　　　平均    62    70"},
        {2840, 810, 1, 1, FontOf(kMsPGothic, 8), kWhite, "観点の項目その1"},
        {100, 700, 1, 1, FontOf(kMsMincho, 10, true), kWhite, " 1042 ｱｲｳｴｵ ABC（１）  62.3"},
        // The individual result sheet's units: glyphs stretched with them.
        {200, 40, kojinX, kojinY, FontOf(kMsMincho, 4), kWhite, "令和08年度学年末総まとめテスト個人結果"},
        {100, 120, kojinX, kojinY, FontOf(kMsMincho, 2), kWhite,
         "　　　　国語　社会　数学　理科　英語　音楽　美術　保体　技家　５計　５平均"},
        {661, 150, kojinX, kojinY, FontOf(kMsMincho, 2), kWhite, "84.6"},
        // A text met again and again, elsewhere, on another colour, in
        // other units.
        {300, 4400, 1, 1, FontOf(kMsGothic, 12, true), kWhite, "   85   90            "},
        {300, 4550, 1, 1, FontOf(kMsGothic, 12, true), kSilver, "   85   90            "},
        {100, 3500, 2, 1.5, FontOf(kMsGothic, 12, true), kSilver, "   85   90            "},
        {165, 650, kojinX, kojinY, FontOf(kMsMincho, 2), kWhite, "84.6"},
        {300, 5000, 1, 1, FontOf(kMsGothic, 14, false, {0, 0, 128}), kSilver, "紺の文字 Navy"},
        // One text in other fonts of one job: a text already laid out in
        // one size, then in another size and another face; a text met
        // twice in each of two sizes, the sizes taking turns.
        {300, 5200, 1, 1, FontOf(kMsGothic, 24, true), kSilver, "   85   90            "},
        {300, 5500, 1, 1, FontOf(kMsMincho, 12, true), kSilver, "   85   90            "},
        {2400, 5200, 1, 1, FontOf(kMsPGothic, 8), kSilver, "国語"},
        {2400, 5400, 1, 1, FontOf(kMsPGothic, 20), kSilver, "国語"},
        {2400, 5800, 1, 1, FontOf(kMsPGothic, 8), kSilver, "国語"},
        {2400, 6000, 1, 1, FontOf(kMsPGothic, 20), kSilver, "国語"},
    };
    QString canvasPdf, painterPdf;
    {
        PrintJob job("canvas", Orientation::Portrait);
        for (const TextCase &t : texts) {
            job.canvas().setUnitScale(t.scaleX, t.scaleY);
            job.canvas().setFont(t.font);
            job.canvas().setBrushColour(t.brush);
            job.canvas().textOut(t.x, t.y, t.text);
        }
        job.end();
        canvasPdf = job.pdfPath();
    }
    {
        PrintJob job("painter", Orientation::Portrait);
        const PainterTexts reference(texts);
        job.canvas().chart(reference, {0, 0, 1, 1});
        job.end();
        painterPdf = job.pdfPath();
    }
    EXPECT_EQ(dorv::testing::PdfDifference(canvasPdf, painterPdf, 150, home_.filePath("page")).toStdString(), "");
}

}  // namespace
}  // namespace dorv::print
