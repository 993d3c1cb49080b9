// The BIFF8 record model: what a save keeps byte for byte, what it lays out
// anew, and how writes treat cell runs, formulas and formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/workbook/biff8_test_support.h"
#include "workbook/biff8_workbook.h"
#include "workbook/compound_file_writer.h"
#include "workbook/utf16.h"
#include "workbook/xbiff.h"

namespace dorv::biff8 {
namespace {

using testing::ForeignBiff8Workbooks;
using testing::ReadBytes;
using testing::StreamRecords;
using testing::WorkbookStream;

// Start offset of each record in the serialised stream, a running sum of serialisedSize, so pos[i]
// belongs to recs[i] and the first record always sits at 0.
std::vector<std::size_t> positions(const std::vector<Record> &recs) {
    std::vector<std::size_t> pos;
    std::size_t p = 0;
    for (const Record &r : recs) {
        pos.push_back(p);
        p += serialisedSize(r);
    }
    return pos;
}

// Checks every absolute position of a stream and the bookkeeping of every
// sheet. Returns the records of each worksheet substream.
std::vector<std::vector<Record>> expectConsistent(const std::string &stream) {
    auto recs = StreamRecords(stream);
    auto pos = positions(recs);
    auto subs = splitSubstreams(recs);
    std::set<std::size_t> bofAt;
    // Each substream starts at its BOF, so a BOUNDSHEET position found in this set points at a
    // real substream start.
    for (const Substream &s : subs) bofAt.insert(s.offset);
    // subs[0] holds the globals; only its BOUNDSHEET records carry sheet positions, in their first
    // 32-bit field.
    for (std::size_t i = subs[0].begin; i < subs[0].end; ++i) {
        if (recs[i].id == id::BoundSheet) {
            EXPECT_TRUE(bofAt.count(get32(recs[i].body, 0))) << "sheet position";
        }
    }
    for (const Record &r : recs) {
        // No SST or CONTINUE body may exceed kMaxRecordBody, so a long string table has to be
        // split across records.
        if (r.id == id::Sst || r.id == id::Continue) {
            EXPECT_LE(r.body.size(), kMaxRecordBody);
        }
    }

    std::vector<std::vector<Record>> sheets;
    for (std::size_t k = 1; k < subs.size(); ++k) {
        const Substream &s = subs[k];
        // Only substreams of type 0x0010 are gathered and checked, so an index into the returned
        // list counts these alone, not every substream.
        if (s.type != 0x0010) continue;
        sheets.emplace_back(recs.begin() + static_cast<std::ptrdiff_t>(s.begin),
                            recs.begin() + static_cast<std::ptrdiff_t>(s.end));
        std::vector<std::size_t> dbcells;
        std::size_t defColWidth = 0;
        const Record *index = nullptr;
        std::set<std::size_t> rowAt;
        // depth is 1 inside the sheet itself and higher inside a nested BOF/EOF pair such as an
        // embedded chart, whose records are skipped so they are not taken for the sheet's INDEX,
        // ROW or DBCELL.
        int depth = 0;
        for (std::size_t i = s.begin; i < s.end; ++i) {
            if (recs[i].id == id::Bof) ++depth;
            if (recs[i].id == id::Eof) --depth;
            if (depth != 1) continue;
            if (recs[i].id == id::Index) index = &recs[i];
            if (recs[i].id == id::DefColWidth) defColWidth = pos[i];
            if (recs[i].id == id::Row) rowAt.insert(pos[i]);
            if (recs[i].id == id::DbCell) {
                dbcells.push_back(pos[i]);
                // A DBCELL's first 32-bit field is the distance back to a ROW, so its own position
                // less that field must land on a ROW start: a DBCELL at 3000 holding 600 needs a
                // ROW at 2400.
                EXPECT_TRUE(rowAt.count(pos[i] - get32(recs[i].body, 0))) << "DBCELL points at no ROW";
            }
        }
        if (index) {
            // The INDEX body has 16 fixed bytes and then one 32-bit DBCELL position per block,
            // matched in order against the DBCELLs found; a 24-byte body means two DBCELLs.
            EXPECT_EQ((index->body.size() - 16) / 4, dbcells.size());
            for (std::size_t d = 0; d < dbcells.size(); ++d) EXPECT_EQ(get32(index->body, 16 + 4 * d), dbcells[d]);
            // The field at offset 12 is compared with DEFCOLWIDTH's position only when both are
            // nonzero; a zero in either goes unchecked.
            if (defColWidth && get32(index->body, 12)) {
                EXPECT_EQ(get32(index->body, 12), defColWidth);
            }
        }
    }
    return sheets;
}

bool hasRecord(const std::vector<Record> &recs, std::uint16_t rid) {
    for (const Record &r : recs)
        if (r.id == rid) return true;
    return false;
}

// INDEX holds absolute positions, which move whenever an earlier sheet grows, so it is dropped
// before comparing a sheet that should otherwise be unchanged.
std::vector<Record> withoutIndex(std::vector<Record> recs) {
    std::erase_if(recs, [](const Record &r) { return r.id == id::Index; });
    return recs;
}

// Compares serialised bytes, so ids, bodies and record order must all match.
bool sameRecords(const std::vector<Record> &a, const std::vector<Record> &b) { return serialise(a) == serialise(b); }

TEST(Biff8Workbook, ForeignWorkbooksWithoutWritesSaveByteForByte) {
    auto files = ForeignBiff8Workbooks();
    // With an empty list the loop would check nothing, so that fails outright.
    ASSERT_FALSE(files.empty()) << "interop workbooks missing";
    for (const auto &f : files) {
        SCOPED_TRACE(f.filename().string());
        std::string stream = WorkbookStream(ReadBytes(f));
        Workbook wb = Workbook::parse(stream);
        wb.sheet(0);  // reading a sheet is no change
        EXPECT_FALSE(wb.changed());
        // Without any write the save hands back exactly the stream it was parsed from.
        EXPECT_EQ(wb.save(true), stream);
    }
}

TEST(Biff8Workbook, WritesRelayOutTheChangedSheetAndMoveTheOthersWhole) {
    for (const auto &f : ForeignBiff8Workbooks()) {
        SCOPED_TRACE(f.filename().string());
        std::string stream = WorkbookStream(ReadBytes(f));
        auto before = expectConsistent(stream);
        Workbook wb = Workbook::parse(stream);
        // At least two sheets are needed so that an unwritten sheet exists to compare against.
        ASSERT_GE(wb.sheetCount(), 2u);
        SheetCells &s = wb.sheet(0);
        struct W {
            std::uint16_t row, col;
            int kind;  // 0 number, 1 text, 2 blank
            double n;
            const char *t;
        };
        // The writes mix new numbers, shared strings, a blank, a far cell at (999,200) and a
        // second write into row 1; text goes through the SST, and setShared stores the index that
        // add returns.
        const W writes[] = {{1, 1, 0, 85, ""},   {2, 2, 1, 0, "山田　花子"}, {3, 3, 2, 0, ""},   {0, 0, 1, 0, "見出し"},
                            {150, 7, 0, -5, ""}, {999, 200, 1, 0, "遠く"},   {1, 2, 0, 12.5, ""}};
        for (const W &w : writes) {
            if (w.kind == 0) s.setNumber(w.row, w.col, w.n);
            else if (w.kind == 1) s.setShared(w.row, w.col, wb.sst().add(w.t));
            else s.setBlank(w.row, w.col);
        }
        std::string saved = wb.save(true);
        auto after = expectConsistent(saved);
        ASSERT_EQ(after.size(), before.size());
        // Only the written sheet gets an UNCALCED record; the untouched ones stay without it.
        EXPECT_TRUE(hasRecord(after[0], id::Uncalced));
        for (std::size_t k = 1; k < after.size(); ++k) {
            EXPECT_FALSE(hasRecord(after[k], id::Uncalced));
            EXPECT_TRUE(sameRecords(withoutIndex(after[k]), withoutIndex(before[k]))) << "sheet " << k;
        }
        // DIMENSIONS of the changed sheet covers its farthest cell.
        for (const Record &r : after[0])
            if (r.id == id::Dimensions) {
                // DIMENSIONS holds one past the last used row and column: the farthest write
                // (999,200) gives 1000 at offset 4 and 201 at offset 10.
                EXPECT_EQ(get32(r.body, 4), 1000u);
                EXPECT_EQ(get16(r.body, 10), 201u);
            }

        Workbook back = Workbook::parse(saved);
        // Sheet names survive even though sheet 0 grew and the BOUNDSHEET positions behind it
        // changed.
        for (std::size_t i = 0; i < wb.sheetCount(); ++i) EXPECT_EQ(back.sheetName(i), wb.sheetName(i));
        const SheetCells &b = back.sheet(0);
        EXPECT_EQ(b.text(1, 1, back.sst()), "85");
        EXPECT_EQ(b.text(2, 2, back.sst()), "山田　花子");
        // A blank holds no value, so its kind reads as Empty.
        EXPECT_EQ(b.value(3, 3, back.sst()).kind, CellKind::Empty);
        EXPECT_EQ(b.text(0, 0, back.sst()), "見出し");
        EXPECT_EQ(b.text(150, 7, back.sst()), "-5");
        EXPECT_EQ(b.text(999, 200, back.sst()), "遠く");
        EXPECT_EQ(b.text(1, 2, back.sst()), "12.5");
        // The strings that were there keep their indexes.
        const Workbook original = Workbook::parse(stream);
        ASSERT_GE(back.sst().size(), original.sst().size());
        for (std::size_t i = 0; i < original.sst().size(); ++i)
            EXPECT_EQ(back.sst().at(i).utf8, original.sst().at(i).utf8);
    }
}

// A workbook with two sheets whose first sheet holds `cells` (and `extra`
// records in front of its cells), laid out with correct sheet positions.
std::string handMade(const std::vector<Record> &cells, const std::vector<Record> &extra = {}) {
    WorkbookModel m;
    // Sheet S has no cells of its own, so `cells` is its whole cell content; Other, with one cell
    // at (0,0), is the second sheet whose positions must move.
    m.sheets.push_back(ModelSheet{"S", {}, {}});
    m.sheets.push_back(ModelSheet{"Other", {{{0, 0}, {true, 1, {}}}}, {}});
    auto recs = StreamRecords(writeWorkbookStream(m));
    auto subs = splitSubstreams(recs);
    // Substream 0 is the globals, 1 the sheet S and 2 the sheet Other, cut out as whole record
    // ranges.
    std::vector<Record> globals(recs.begin(), recs.begin() + static_cast<std::ptrdiff_t>(subs[0].end));
    std::vector<Record> first(recs.begin() + static_cast<std::ptrdiff_t>(subs[1].begin),
                              recs.begin() + static_cast<std::ptrdiff_t>(subs[1].end));
    std::vector<Record> second(recs.begin() + static_cast<std::ptrdiff_t>(subs[2].begin),
                               recs.begin() + static_cast<std::ptrdiff_t>(subs[2].end));
    for (auto it = first.begin(); it != first.end(); ++it)
        if (it->id == id::Dimensions) {
            // insert returns the first inserted record; stepping over the extra records and
            // DIMENSIONS leaves `extra` in front of DIMENSIONS and `cells` right behind it, e.g.
            // one COLINFO gives the returned iterator + 1 + 1.
            it = first.insert(it, extra.begin(), extra.end()) + static_cast<std::ptrdiff_t>(extra.size()) + 1;
            first.insert(it, cells.begin(), cells.end());
            break;
        }
    // The growth of S: its new size less the distance between the two original sheet starts.
    const std::size_t moved = serialise(first).size() - (subs[2].offset - subs[1].offset);
    // Every nonzero position from offset 12 on in Other's INDEX moves by that growth; zero fields
    // are left as zero.
    for (Record &r : second)
        if (r.id == id::Index)
            for (std::size_t at = 12; at + 4 <= r.body.size(); at += 4)
                if (get32(r.body, at)) put32(r.body, at, static_cast<std::uint32_t>(get32(r.body, at) + moved));
    // The globals keep their size, since only BOUNDSHEET position fields are overwritten, so S
    // starts right behind them and Other right behind S.
    std::size_t p = serialise(globals).size();
    int k = 0;
    for (Record &r : globals)
        if (r.id == id::BoundSheet)
            put32(r.body, 0, static_cast<std::uint32_t>(k++ == 0 ? p : p + serialise(first).size()));
    return serialise(globals) + serialise(first) + serialise(second);
}

// Builds a record from 16-bit words written with append16 in the given order, followed by `more`
// as is.
Record rec(std::uint16_t rid, std::initializer_list<std::uint16_t> words, std::string more = {}) {
    Record r{rid, {}};
    for (auto w : words) append16(r.body, w);
    r.body += more;
    return r;
}

// An RK holding the integer v: v shifted up by 2 with bit 1 set and bit 0 clear, so rk(7) carries
// 0x1E; v's top two bits are lost.
std::string rk(std::uint32_t v) {
    std::string s;
    append32(s, (v << 2) | 2);
    return s;
}

// The XF of the record that holds (row, col) in the first sheet.
int xfAt(const std::string &stream, std::uint16_t row, std::uint16_t col) {
    auto recs = StreamRecords(stream);
    auto subs = splitSubstreams(recs);
    for (std::size_t i = subs[1].begin; i < subs[1].end; ++i) {
        const Record &r = recs[i];
        // A body under 6 bytes cannot hold row, column and XF, and a record for another row is
        // passed over.
        if (r.body.size() < 6 || get16(r.body, 0) != row) continue;
        std::uint16_t c1 = get16(r.body, 2);
        if (r.id == id::MulRk || r.id == id::MulBlank) {
            // The last 16-bit word of a MULRK or MULBLANK is its last column.
            std::uint16_t c2 = get16(r.body, r.body.size() - 2);
            // A MULRK entry is an XF plus a 4-byte RK (6 bytes) and a MULBLANK entry an XF alone
            // (2 bytes): column 3 of a MULRK starting at column 1 has its XF at 4 + 2 * 6 = 16.
            if (col >= c1 && col <= c2) return get16(r.body, 4 + (col - c1) * (r.id == id::MulRk ? 6 : 2));
        } else if ((r.id == id::Number || r.id == id::Rk || r.id == id::LabelSst || r.id == id::Blank ||
                    r.id == id::Formula) &&
                   c1 == col) {
            // Single-cell records carry their XF at offset 4, after row and column.
            return get16(r.body, 4);
        }
    }
    // -1 when no record of the first sheet covers the cell.
    return -1;
}

TEST(Biff8Workbook, AWriteIntoARunSplitsItAndKeepsEveryOtherCell) {
    // Row 3: MULRK over columns 1..5 (values 1..5, XFs 21..25);
    // row 4: MULBLANK over columns 0..3 (XFs 30..33).
    std::string mulrk, mulblank;
    for (std::uint16_t c = 0; c < 5; ++c) {
        append16(mulrk, static_cast<std::uint16_t>(21 + c));
        // Column 1 + c gets the value c + 1, so each value in row 3 equals its column.
        mulrk += rk(c + 1u);
    }
    // The trailing word is the run's last column, 5; the MULBLANK's trailing word below is 3.
    append16(mulrk, 5);
    for (std::uint16_t c = 0; c < 4; ++c) append16(mulblank, static_cast<std::uint16_t>(30 + c));
    append16(mulblank, 3);
    const std::string stream = handMade({rec(id::MulRk, {3, 1}, mulrk), rec(id::MulBlank, {4, 0}, mulblank)});

    // Columns 1 and 5 are the MULRK's ends, 2 and 3 its middle; in row 4, column 5 lies beyond the
    // MULBLANK, so that write makes a new cell.
    for (std::uint16_t col : {1, 2, 3, 5}) {
        for (std::uint16_t row : {3, 4}) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " col " << col);
            // Each write starts from a fresh parse so the cases do not build on each other.
            Workbook wb = Workbook::parse(stream);
            wb.sheet(0).setShared(row, col, wb.sst().add("書"));
            std::string saved = wb.save(true);
            expectConsistent(saved);
            Workbook back = Workbook::parse(saved);
            const SheetCells &s = back.sheet(0);
            for (std::uint16_t r : {3, 4}) {
                for (std::uint16_t c = 0; c <= 6; ++c) {
                    const bool written = r == row && c == col;
                    // Only row 3, columns 1..5, held numbers; every other cell, blanks included,
                    // reads as empty text.
                    const std::string old = (r == 3 && c >= 1 && c <= 5) ? std::to_string(c) : "";
                    EXPECT_EQ(s.text(r, c, back.sst()), written ? "書" : old) << r << "," << c;
                    // The original XF: 21..25 along the MULRK, 30..33 along the MULBLANK, -1 where
                    // there was no cell.
                    int oldXf = r == 3 ? (c >= 1 && c <= 5 ? 20 + c : -1) : (c <= 3 ? 30 + c : -1);
                    // A written cell keeps its old XF; a cell that did not exist gets 15, as on a
                    // row and column with no format of their own.
                    EXPECT_EQ(xfAt(saved, r, c), written && oldXf < 0 ? 15 : oldXf) << r << "," << c;
                }
            }
        }
    }
}

TEST(Biff8Workbook, SharedArrayAndTableFormulasAreRefused) {
    auto formula = [](std::uint16_t row, std::uint16_t col, std::uint16_t flags, std::string tokens) {
        // Lays out a FORMULA body: row, column, XF 15, the cached result 7 as a double, the flags,
        // four zero bytes, then the token length and the tokens.
        Record r = rec(id::Formula, {row, col, 15});
        appendDouble(r.body, 7);
        append16(r.body, flags);
        append32(r.body, 0);
        append16(r.body, static_cast<std::uint16_t>(tokens.size()));
        r.body += tokens;
        return r;
    };
    const std::string tExp("\x01\x01\x00\x01\x00", 5), plain("\x1E\x07\x00", 3);  // tExp / tInt 7
    // Rows 1 and 2 stand for cells of a shared formula (SHRFMLA behind row 1), row 3 for an array
    // formula (ARRAY behind it), row 4 for a table cell and row 5 for an ordinary formula.
    const std::string stream = handMade({
        formula(1, 1, 0x0008, tExp),
        rec(id::ShrFmla, {1, 2, 1, 1}, std::string(6, '\0')),
        formula(2, 1, 0x0008, tExp),  // a shared formula's other cell
        formula(3, 1, 0, tExp),
        rec(id::Array, {3, 3, 1, 1}, std::string(8, '\0')),
        formula(4, 1, 0, std::string("\x02\x04\x00\x01\x00", 5)),  // a table cell
        formula(5, 1, 0, plain),
    });
    // Rows 1 to 4 still read their cached result 7, yet every write into them throws CellRefused
    // and leaves the workbook unchanged.
    for (std::uint16_t row : {1, 2, 3, 4}) {
        Workbook wb = Workbook::parse(stream);
        EXPECT_EQ(wb.sheet(0).text(row, 1, wb.sst()), "7");
        EXPECT_THROW(wb.sheet(0).setNumber(row, 1, 1), CellRefused) << row;
        EXPECT_THROW(wb.sheet(0).setBlank(row, 1), CellRefused) << row;
        EXPECT_FALSE(wb.changed());
    }
    Workbook wb = Workbook::parse(stream);
    wb.sheet(0).setNumber(5, 1, 8);  // an ordinary formula gives way to the value
    Workbook back = Workbook::parse(wb.save(true));
    EXPECT_EQ(back.sheet(0).text(5, 1, back.sst()), "8");
    // The refused shared-formula cell keeps its cached result through the save.
    EXPECT_EQ(back.sheet(0).text(1, 1, back.sst()), "7");
}

TEST(Biff8Workbook, ACellKeepsItsFormatAndANewCellTakesTheRowsOrTheColumns) {
    // Column 5 formatted with XF 17; row 7 formatted with XF 18; NUMBER at
    // (2,2) with XF 19.
    Record number = rec(id::Number, {2, 2, 19});
    appendDouble(number.body, 3);
    Record row7 = rec(id::Row, {7, 0, 0, 0x00FF, 0, 0, 0x0180, 18});
    // COLINFO goes in through `extra`, in front of DIMENSIONS; the ROW and the NUMBER go behind
    // it.
    const std::string stream = handMade({row7, number}, {rec(id::ColInfo, {5, 5, 3000, 17, 0, 0})});
    struct Case {
        std::uint16_t row, col;
        int xf;
    };
    // The cases trace the rule: the existing NUMBER keeps 19; on row 7 the row's 18 wins even in
    // column 5, whose own XF is 17; column 5 on an unformatted row gives 17; column 9 on row 2 has
    // neither and gets 15.
    for (Case c : {Case{2, 2, 19}, Case{7, 5, 18}, Case{7, 1, 18}, Case{2, 5, 17}, Case{2, 9, 15}}) {
        Workbook wb = Workbook::parse(stream);
        wb.sheet(0).setNumber(c.row, c.col, 42);
        std::string saved = wb.save(true);
        EXPECT_EQ(xfAt(saved, c.row, c.col), c.xf) << c.row << "," << c.col;
    }
}

TEST(Biff8Workbook, TablesBeyondOneRecordAndMissingTablesAreWritten) {
    // A workbook without any text gets a table when the first text arrives.
    WorkbookModel m;
    m.sheets.push_back(ModelSheet{"Data", {{{0, 0}, {true, 5, {}}}}, {}});
    Workbook wb = Workbook::parse(writeWorkbookStream(m));
    // 1000 distinct strings of wide characters are far more than one SST record holds, so the new
    // table must go on in CONTINUE records whose size expectConsistent checks.
    for (std::uint16_t r = 0; r < 1000; ++r)
        wb.sheet(0).setShared(r, 1, wb.sst().add("生徒" + std::to_string(r) + "番の名前です"));
    std::string saved = wb.save(true);
    expectConsistent(saved);
    Workbook back = Workbook::parse(saved);
    // Every string was distinct, so the table holds exactly 1000 entries.
    ASSERT_EQ(back.sst().size(), 1000u);
    EXPECT_EQ(back.sheet(0).text(999, 1, back.sst()), "生徒999番の名前です");
    // The existing number at (0,0) survives the table being added.
    EXPECT_EQ(back.sheet(0).text(0, 0, back.sst()), "5");
}

TEST(Biff8Workbook, AContinueBehindACellStaysWithIt) {
    const Record cont{id::Continue, std::string("\x01\x02\x03", 3)};
    // A CONTINUE stands between the RK of row 1 and the RK of row 2.
    const std::string stream = handMade({rec(id::Rk, {1, 0, 15}, rk(7)), cont, rec(id::Rk, {2, 0, 15}, rk(8))});
    Workbook wb = Workbook::parse(stream);
    // A write away from both changes the sheet, so it is laid out anew on save.
    wb.sheet(0).setNumber(5, 1, 9);
    auto sheets = expectConsistent(wb.save(false));
    const auto &recs = sheets.at(0);
    // After the relayout the CONTINUE must still follow the row-1 RK directly, its body unchanged.
    auto it =
        std::find_if(recs.begin(), recs.end(), [](const Record &r) { return r.id == id::Rk && get16(r.body, 0) == 1; });
    ASSERT_NE(it, recs.end());
    ASSERT_NE(it + 1, recs.end());
    EXPECT_EQ((it + 1)->id, id::Continue);
    EXPECT_EQ((it + 1)->body, cont.body);
}

// The STRING record of a formula's text result and the CONTINUE records its
// characters go on in, each record as full as the record size allows and
// its characters 8-bit when all of them fit in 8 bits, as desktop
// spreadsheets write it.
std::vector<Record> formulaTextRecords(const std::u16string &text) {
    // The STRING body starts with the 16-bit character count; each record then holds one flag
    // byte, 1 for 16-bit and 0 for 8-bit characters, and the characters themselves.
    std::vector<Record> recs{Record{id::String, {}}};
    append16(recs[0].body, static_cast<std::uint16_t>(text.size()));
    std::size_t done = 0;
    while (done < text.size()) {
        // The first segment goes into the STRING itself, each later one into a new CONTINUE.
        if (recs.size() > 1 || done > 0) recs.push_back(Record{id::Continue, {}});
        std::string &body = recs.back().body;
        // Bytes left for characters after the flag byte: kMaxRecordBody less 3 in the STRING, less
        // 1 in a CONTINUE.
        const std::size_t room = kMaxRecordBody - body.size() - 1;
        const std::size_t narrow = std::min(room, text.size() - done);
        // Width is judged on the characters an 8-bit segment would take; one wide character among
        // them makes the whole segment 16-bit, leading 8-bit characters included.
        const bool wide = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(done),
                                      text.begin() + static_cast<std::ptrdiff_t>(done + narrow),
                                      [](char16_t ch) { return ch > 0xFF; });
        body.push_back(wide ? 1 : 0);
        // A wide segment takes half as many characters; the one-record case relies on 4110 kanji,
        // 8220 bytes, fitting into the STRING with its count and flag.
        const std::size_t take = wide ? std::min(room / 2, text.size() - done) : narrow;
        for (std::size_t k = 0; k < take; ++k) {
            if (wide) append16(body, text[done + k]);
            else body.push_back(static_cast<char>(text[done + k]));
        }
        done += take;
    }
    return recs;
}

TEST(Biff8Workbook, AFormulaTextLongerThanOneRecordReadsWholeEverywhere) {
    const struct {
        const char *name;
        std::u16string text;
        std::size_t records;  // STRING and CONTINUE records
    } cases[] = {
        {"kanji only", std::u16string(5000, u'長'), 2},
        {"8-bit, then 16-bit characters", std::u16string(9000, u'a') + std::u16string(300, u'長'), 2},
        {"16-bit, then 8-bit characters", std::u16string(4200, u'長') + std::u16string(9000, u'b'), 3},
        {"exactly one record", std::u16string(4110, u'長'), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A formula whose result is a text, in B2 (type 0 and 0xFFFF in its result).
        std::vector<Record> cells{rec(id::Formula, {1, 1, 15, 0, 0, 0, 0xFFFF, 0, 0, 0, 0})};
        const std::vector<Record> text = formulaTextRecords(c.text);
        ASSERT_EQ(text.size(), c.records);
        cells.insert(cells.end(), text.begin(), text.end());
        // An RK behind the text records, so the STRING and its CONTINUEs sit between two cells.
        cells.push_back(rec(id::Rk, {2, 1, 15}, rk(7)));
        const std::string stream = handMade(cells);
        const std::string want = utf16::toUtf8(c.text);

        // Our reader, the service, and an independent reader.
        auto readerText = [](const std::string &bytes) {
            std::string got;
            TXBiff reader;
            reader.OnReadCell = [&](TXBiff &, int sheet, int row, int col, int, const std::string &t, bool &) {
                if (sheet == 1 && row == 1 && col == 1) got = t;
            };
            reader.openBytes(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
            return got;
        };
        EXPECT_EQ(readerText(stream), want);
        Workbook wb = Workbook::parse(stream);
        EXPECT_EQ(wb.sheet(0).text(1, 1, wb.sst()), want);
        // xlrd reads files, not streams, so the stream is wrapped as a workbook compound file in
        // the test temp folder.
        const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "long-formula-text.xls";
        const auto fileBytes =
            cfb::makeWorkbookFile(std::span(reinterpret_cast<const std::uint8_t *>(stream.data()), stream.size()));
        testing::WriteBytes(file, std::string_view(reinterpret_cast<const char *>(fileBytes.data()), fileBytes.size()));
        const testing::XlrdBook xlrd = testing::ReadWithXlrd(file);
        ASSERT_TRUE(xlrd.ok) << xlrd.error;
        // xlrd's cells are keyed by sheet, row and column, with its first sheet at 0.
        EXPECT_EQ(xlrd.cells.at({0, 1, 1}).value, want);

        // A save that writes another cell keeps the text with its formula.
        wb.sheet(0).setNumber(5, 0, 1);
        const std::string saved = wb.save(false);
        EXPECT_EQ(readerText(saved), want);
        Workbook back = Workbook::parse(saved);
        EXPECT_EQ(back.sheet(0).text(1, 1, back.sst()), want);
        // The cell behind the text records keeps its value too.
        EXPECT_EQ(back.sheet(0).text(2, 1, back.sst()), "7");
    }
}

// Cell records, with an embedded chart substream (its cached values in a
// NUMBER record) behind them or, with `cellAfter`, between them.
std::vector<Record> chartBetweenCells(bool cellAfter) {
    // The NUMBER inside the nested BOF/EOF claims row 3, column 1 like the RK in front of it, so
    // it must not be counted as a sheet cell.
    std::vector<Record> recs = {rec(id::Rk, {3, 1, 15}, rk(7)), rec(id::Bof, {0x0600, 0x0020, 0, 0, 0, 0, 0, 0}),
                                rec(id::Number, {3, 1, 15, 0, 0, 0, 0x4000}), Record{id::Eof, {}}};
    if (cellAfter) recs.push_back(rec(id::Rk, {4, 1, 15}, rk(8)));
    return recs;
}

TEST(Biff8Workbook, AChartBehindTheCellTableStaysBehindIt) {
    Workbook wb = Workbook::parse(handMade(chartBetweenCells(false)));
    wb.sheet(0).setNumber(5, 1, 9);
    auto sheets = expectConsistent(wb.save(false));
    const auto &recs = sheets.at(0);
    auto rk = std::find_if(recs.begin(), recs.end(), [](const Record &r) { return r.id == id::Rk; });
    // Searching from the second record skips the sheet's own BOF, so this finds the chart's.
    auto chart = std::find_if(recs.begin() + 1, recs.end(), [](const Record &r) { return r.id == id::Bof; });
    ASSERT_NE(chart, recs.end());
    // The chart stays behind the cell it followed, and its NUMBER stays inside it.
    EXPECT_LT(rk, chart);
    EXPECT_EQ((chart + 1)->id, id::Number);
}

TEST(Biff8Workbook, RefusedStreams) {
    WorkbookModel m;
    m.sheets.push_back(ModelSheet{"Data", {}, {}});
    const std::string good = writeWorkbookStream(m);
    auto recs = StreamRecords(good);
    std::vector<Record> encrypted = recs;
    // A FILEPASS right after the globals BOF marks the stream as encrypted.
    encrypted.insert(encrypted.begin() + 1, Record{id::FilePass, std::string(54, '\x01')});
    std::vector<Record> noEof = recs;
    // Dropping the final EOF cuts the stream off.
    noEof.pop_back();
    std::vector<Record> badPosition = recs;
    for (Record &r : badPosition)
        if (r.id == id::BoundSheet) put32(r.body, 0, 7);
    struct Case {
        const char *name;
        std::string stream;
        FormatError::Kind kind;
    };
    // handMade lays out correct positions, so in those cases the damage lies in the cell records
    // alone: a cell claimed twice by two records or by a MULBLANK run over an RK, a STRING behind
    // a number, or a chart with a cell after it.
    const Case cases[] = {
        {"encrypted", serialise(encrypted), FormatError::Kind::Encrypted},
        {"cut off", serialise(noEof), FormatError::Kind::Damaged},
        {"half a record", good.substr(0, good.size() - 3), FormatError::Kind::Damaged},
        {"sheet position", serialise(badPosition), FormatError::Kind::Damaged},
        {"no BOF", std::string(300, 'x'), FormatError::Kind::NotWorkbook},
        // A broken cell record is found at open, not at the first write.
        {"short cell record", handMade({rec(id::Number, {2})}), FormatError::Kind::Damaged},
        {"one cell twice", handMade({rec(id::Rk, {3, 1, 15}, rk(7)), rec(id::Blank, {3, 1, 15})}),
         FormatError::Kind::Damaged},
        {"a run over a cell", handMade({rec(id::Rk, {3, 2, 15}, rk(7)), rec(id::MulBlank, {3, 1, 15, 15, 15, 3})}),
         FormatError::Kind::Damaged},
        {"a chart's cells inside the cell table", handMade(chartBetweenCells(true)), FormatError::Kind::Damaged},
        {"a formula's text behind a number", handMade({rec(id::Rk, {3, 1, 15}, rk(7)), rec(id::String, {1, 0x7800})}),
         FormatError::Kind::Damaged},
        {"an older format's cell", handMade({rec(0x0004, {3, 1, 0, 0, 0x0100}, "x")}), FormatError::Kind::Damaged},
        {"empty", std::string(), FormatError::Kind::NotWorkbook},
    };
    // Each case must throw FormatError of its kind; a parse that returns is a failure, and any
    // other exception escapes the loop and fails the test.
    for (const Case &c : cases) {
        try {
            Workbook::parse(c.stream);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
        }
    }
}

}  // namespace
}  // namespace dorv::biff8
