// An older workbook (BIFF2 to BIFF7) is saved as BIFF8 on its first save: its
// boolean and error cells, and the boolean and error results of its
// formulas, keep their type for every reader, and its columns their widths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "schooldata/excel_service.h"
#include "tests/schooldata/records_cells.h"
#include "tests/temp_dir.h"
#include "tests/workbook/biff8_test_support.h"
#include "tests/workbook/biff_builder.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;
using test::B;
using test::Bytes;
using test::cat;
using test::rec;

// The cells without their sheet's name ("Data!B2" -> "B2").
testing::CellMap byAddress(const testing::CellMap &cells) {
    testing::CellMap out;
    // If a key has no '!', find returns npos and npos + 1 wraps to 0, so the whole key is kept as
    // the address.
    for (const auto &[k, v] : cells) out[k.substr(k.find('!') + 1)] = v;
    return out;
}

// Selects the record numbers and field layouts that each builder method of Sheet writes.
enum class Version { Biff2, Biff4, Biff5 };

// Error codes stored in the error cells and formula results; the xlrd expectations below read them
// as #DIV/0!, #N/A and #VALUE!.
constexpr unsigned kDiv0 = 0x07, kNa = 0x2A, kValue = 0x0F;

// A cached formula result that is no number: type, 0, value, three zeros, 0xFFFF.
Bytes specialResult(unsigned type, unsigned value) { return B().u8(type).u8(0).u8(value).zeros(3).u16(0xFFFF); }

// Builds the bytes of one test workbook in version v; every record comes from rec, so workbook()
// can count each one as a four-byte header plus its body.
struct Sheet {
    Version v;
    Bytes cellHead(unsigned row, unsigned col) const {
        // BIFF2 cells start with row, column and three zero attribute bytes (seven bytes); the
        // later versions end the head with the two-byte value 0x0F instead (six bytes).
        return v == Version::Biff2 ? B().u16(row).u16(col).zeros(3) : B().u16(row).u16(col).u16(0x0F);
    }
    Bytes boolErr(unsigned row, unsigned col, unsigned value, bool error) const {
        // The byte after the value is the error flag: with error false the value is 1 or 0 for
        // TRUE or FALSE, with error true it is one of the codes above.
        return rec(v == Version::Biff2 ? 0x0005 : 0x0205, B().bytes(cellHead(row, col)).u8(value).u8(error));
    }
    Bytes number(unsigned row, unsigned col, double d) const {
        return rec(v == Version::Biff2 ? 0x0003 : 0x0203, B().bytes(cellHead(row, col)).f64(d));
    }
    // A formula of one constant token (0x1D boolean, 0x1C error, 0x1F number).
    Bytes formula(unsigned row, unsigned col, const Bytes &result, unsigned token, const Bytes &operand) const {
        // The length written after the result is the size of these bytes: two for a boolean or
        // error constant, nine for a number constant with its eight-byte double.
        const Bytes rgce = B().u8(token).bytes(operand);
        switch (v) {
        case Version::Biff2:
            // BIFF2 has the eight-byte result, one flags byte and a one-byte formula length; BIFF4
            // below widens both to two bytes.
            return rec(0x0006, B().bytes(cellHead(row, col)).bytes(result).u8(0).u8(unsigned(rgce.size())).bytes(rgce));
        case Version::Biff4:
            return rec(0x0406,
                       B().bytes(cellHead(row, col)).bytes(result).u16(0).u16(unsigned(rgce.size())).bytes(rgce));
        // BIFF5 leaves the switch and takes the layout below, which puts four zero bytes between
        // the flags and the length.
        case Version::Biff5: break;
        }
        return rec(0x0006,
                   B().bytes(cellHead(row, col)).bytes(result).u16(0).u32(0).u16(unsigned(rgce.size())).bytes(rgce));
    }
    Bytes bof() const {
        switch (v) {
        // Each sheet BOF carries 0x0010 in its second field, where the BIFF5 globals BOF in
        // workbook() carries 0x0005.
        case Version::Biff2: return rec(0x0009, B().u16(0x0002).u16(0x0010));
        case Version::Biff4: return rec(0x0409, B().u16(0).u16(0x0010).u16(0));
        case Version::Biff5: break;
        }
        return rec(0x0809, B().u16(0x0500).u16(0x0010).u16(0).u16(0));
    }
    Bytes cells() const {
        // Column A holds BOOLERR cells TRUE, FALSE, #DIV/0! and #N/A; column B holds formulas with
        // cached TRUE, FALSE and #VALUE! results, a number formula of 5, and the plain number 2.5
        // in B5; the empty 0x000A record ends the sheet.
        return cat({bof(), boolErr(0, 0, 1, false), boolErr(1, 0, 0, false), boolErr(2, 0, kDiv0, true),
                    boolErr(3, 0, kNa, true), formula(0, 1, specialResult(1, 1), 0x1D, B().u8(1)),
                    formula(1, 1, specialResult(1, 0), 0x1D, B().u8(0)),
                    formula(2, 1, specialResult(2, kValue), 0x1C, B().u8(kValue)),
                    formula(3, 1, B().f64(5), 0x1F, B().f64(5)), number(4, 1, 2.5), rec(0x000A, {})});
    }
    // BIFF5 workbooks have globals with the sheet list; the older versions
    // here are single-sheet files.
    Bytes workbook() const {
        if (v != Version::Biff5) return cells();
        const Bytes globalsBof = rec(0x0809, B().u16(0x0500).u16(0x0005).u16(0).u16(0));
        // A BOUNDSHEET record is the four-byte header, the four-byte offset, two zero bytes and
        // the name length, then the four bytes of "Data": 15 bytes; the empty closing record is 4.
        const std::size_t boundSheetSize = 4 + 4 + 3 + 4, eofSize = 4;
        // The sheet's BOF follows the globals: 12 bytes of globals BOF (header plus four two-byte
        // fields) + 15 + 4 gives offset 31, so the records below must stay in this order.
        const auto sheetAt = std::uint32_t(globalsBof.size() + boundSheetSize + eofSize);
        return cat({globalsBof, rec(0x0085, B().u32(sheetAt).u8(0).u8(0).u8(4).str("Data")), rec(0x000A, {}), cells()});
    }
};

TEST(OlderWorkbookConversion, BooleansAndErrorsKeepTheirTypeForEveryReader) {
    const struct {
        Version v;
        const char *name;
    } cases[] = {{Version::Biff2, "BIFF2"}, {Version::Biff4, "BIFF4"}, {Version::Biff5, "BIFF5"}};
    const char *cells[] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "B5"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const fs::path file = dir.path() / "old.xls";
        const Bytes bytes = Sheet{c.v}.workbook();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        // Taken before the service opens the file, so it records what our reader saw in the older
        // format.
        const testing::CellMap readerBefore = testing::ReaderCells(file);

        TExcelApplication app;
        TExcelWorkbook book;
        book.Open(app, file.string());
        const std::string sheet = book.sheetNames().at(0);
        std::map<std::string, std::string> serviceBefore;
        for (const char *a : cells) serviceBefore[a] = book.worksheet(sheet).readCell(a);
        // Close(true) then saves with this change to C1, which both readers must see as 1.
        book.worksheet(sheet).writeCell("C1", "1");
        book.Close(true);

        // An independent reader sees every cell with the type it had.
        const std::string at = sheet + "!";
        const testing::CellMap expected = {
            {at + "A1", "bool:TRUE"},     {at + "A2", "bool:FALSE"},
            {at + "A3", "error:#DIV/0!"}, {at + "A4", "error:#N/A"},
            {at + "B1", "bool:TRUE"},     {at + "B2", "bool:FALSE"},
            {at + "B3", "error:#VALUE!"}, {at + "B4", "5"},
            {at + "B5", "2.5"},           {at + "C1", "1"},
        };
        // Each difference that Changes reports becomes its own failure, so the loop goes on to
        // report the others.
        for (const auto &[k, v] : testing::Changes(expected, testing::XlrdCells(file)))
            ADD_FAILURE() << "xlrd, " << k << ": " << v;

        // Our reader reads what it read before (it takes formula results, not
        // BOOLERR cells); a single-sheet file's sheet has a name only after the save.
        testing::CellMap readerExpected = byAddress(readerBefore);
        readerExpected["C1"] = "1";
        for (const auto &[k, v] : testing::Changes(readerExpected, byAddress(testing::ReaderCells(file))))
            ADD_FAILURE() << "our reader, " << k << ": " << v;

        TExcelWorkbook again;
        again.Open(app, file.string());
        // The saved file, opened again through the service, must give the same text for each of
        // the nine cells as before the save.
        for (const char *a : cells) EXPECT_EQ(again.worksheet(sheet).readCell(a), serviceBefore[a]) << a;
        again.Close(false);
    }
}

TEST(OlderWorkbookConversion, ABiff2SheetKeepsEveryColumnOfItsWidthRanges) {
    // COLWIDTH (BIFF2): first column, last column (one byte each), width.
    auto colWidth = [](unsigned first, unsigned last, unsigned width) {
        return rec(0x0024, B().u8(first).u8(last).u16(width));
    };
    const Sheet sheet{Version::Biff2};
    // Three COLWIDTH ranges with gaps at columns 0 and 5; a width given once for columns 1 to 4
    // must reach each of the four after the save.
    const Bytes bytes = cat({sheet.bof(), colWidth(1, 4, 3000), colWidth(6, 6, 5000), colWidth(7, 9, 800),
                             sheet.number(0, 0, 1), rec(0x000A, {})});
    testing::TempDir dir;
    const fs::path file = dir.path() / "old.xls";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));

    TExcelApplication app;
    TExcelWorkbook book;
    book.Open(app, file.string());
    book.worksheet(book.sheetNames().at(0)).writeCell("B2", "1");
    book.Close(true);

    // Keyed by (0, column): one entry per column of each range, none for columns 0 and 5.
    std::map<std::pair<int, int>, int> expected;
    for (int c = 1; c <= 4; ++c) expected[{0, c}] = 3000;
    expected[{0, 6}] = 5000;
    for (int c = 7; c <= 9; ++c) expected[{0, c}] = 800;
    const testing::ReaderBook ours = testing::ReadWithReader(file);
    ASSERT_TRUE(ours.ok) << ours.error;
    EXPECT_EQ(ours.widths, expected);
    const testing::XlrdBook xlrd = testing::ReadWithXlrd(file);
    ASSERT_TRUE(xlrd.ok) << xlrd.error;
    EXPECT_EQ(xlrd.widths, expected);
}

}  // namespace
}  // namespace dorv
