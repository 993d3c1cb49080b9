// Texts kept in their room: drawn as they are when they fit, made just as
// much smaller as they need otherwise, with the canvas as it was after.
#include "print/pages/fitted_text.h"

#include "print/layer/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

// On the recording canvas's own measure a full-width character of size 12
// at 600 dpi is 100 units across.
constexpr const char *kFive = "一二三四五";

TEST(FittedText, ShrunkOrCondensedJustEnough) {
    struct Case {
        bool condense;
        double room;
        double size;    // of the font drawn
        double scaleX;  // of the unit scale drawn
        int x;          // the position drawn at
    };
    const Case cases[] = {
        {false, 500, 12, 1, 300},   // fits exactly: as it is
        {false, 900, 12, 1, 300},   // room to spare: as it is
        {false, 250, 6, 1, 300},    // half the room: half the size
        {true, 500, 12, 1, 300},    // fits: not condensed
        {true, 250, 12, 0.5, 600},  // half as wide, the height kept, still at 300
        {true, 400, 12, 0.8, 375},
    };
    for (const Case &c : cases) {
        print::RecordingCanvas canvas;
        print::CanvasFont font;
        font.Size = 12;
        canvas.setFont(font);
        const double width = c.condense ? TextOutCondensed(canvas, 300, 40, kFive, c.room)
                                        : TextOutShrunk(canvas, 300, 40, kFive, c.room);
        ASSERT_EQ(canvas.texts().size(), 1u);
        const print::CanvasOp op = canvas.texts()[0];
        SCOPED_TRACE(std::to_string(c.condense) + " " + std::to_string(c.room));
        EXPECT_EQ(op.Text, kFive);
        EXPECT_DOUBLE_EQ(op.Font.Size, c.size);
        EXPECT_DOUBLE_EQ(op.ScaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(op.ScaleY, 1);
        EXPECT_EQ(op.X, c.x);
        EXPECT_EQ(op.Y, 40);
        EXPECT_LE(width, c.room);
        // The canvas as before for whatever comes next.
        EXPECT_EQ(canvas.font(), font);
        EXPECT_EQ(canvas.unitScaleX(), 1);
    }
}

TEST(FittedText, CondensedUnderAUnitScaleStaysInItsRoom) {
    // The individual sheet draws in units of several device pixels.
    print::RecordingCanvas canvas;
    canvas.setUnitScale(3, 5);
    print::CanvasFont font;
    font.Size = 12;
    canvas.setFont(font);
    TextOutCondensed(canvas, 101, 7, kFive, 300);
    const print::CanvasOp op = canvas.texts().at(0);
    EXPECT_DOUBLE_EQ(op.ScaleX, 3 * 0.6);
    EXPECT_DOUBLE_EQ(op.ScaleY, 5);
    // Never right of where it was asked for, less than a unit left of it.
    EXPECT_LE(op.X * op.ScaleX, 101 * 3);
    EXPECT_GT(op.X * op.ScaleX, 100 * 3);
    EXPECT_EQ(canvas.unitScaleX(), 3);
    EXPECT_EQ(canvas.unitScaleY(), 5);
}

}  // namespace
}  // namespace dorv
