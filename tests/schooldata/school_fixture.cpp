/*
 * Writes school workbooks for tests from plain SheetSpec descriptions through the project's BIFF8
 * and compound-file writers, with a variant whose Workbook stream is scrambled behind a FilePass
 * record. Stamp snapshots a file's bytes and time, and SchoolFolder builds a temporary school tree
 * and points WorkDrive at it for its lifetime.
 */
#include "school_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "schooldata/settings.h"
#include "tests/temp_dir.h"
#include "workbook/biff8_records.h"
#include "workbook/biff8_writer.h"
#include "workbook/compound_file.h"
#include "workbook/compound_file_writer.h"

namespace dorv::testing {

namespace {

std::pair<std::uint16_t, std::uint16_t> parseAddress(const std::string &a) {
    std::size_t i = 0;
    unsigned col = 0;
    while (i < a.size() && a[i] >= 'A' && a[i] <= 'Z') col = col * 26 + static_cast<unsigned>(a[i++] - 'A' + 1);
    unsigned row = static_cast<unsigned>(std::stoul(a.substr(i)));
    return {static_cast<std::uint16_t>(row - 1), static_cast<std::uint16_t>(col - 1)};
}

bool plainNumber(const std::string &s) {
    if (s.empty()) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') digits = true;
        else if (s[i] == '.' && !dot) dot = true;
        else return false;
    }
    return digits;
}

void writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream is checked after the write, so both a failed open and a short write throw.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void WriteXls(const std::filesystem::path &path, const std::vector<SheetSpec> &sheets) {
    biff8::WorkbookModel model;
    for (const SheetSpec &spec : sheets) {
        biff8::ModelSheet sheet;
        sheet.name = spec.name;
        for (const auto &[addr, text] : spec.cells) {
            biff8::ModelCell cell;
            if (plainNumber(text)) {
                cell.isNumber = true;
                cell.number = std::stod(text);
            } else {
                cell.text = text;
            }
            sheet.cells[parseAddress(addr)] = cell;
        }
        // Texts are placed after cells, so a text at the same address replaces a numeric cell;
        // within either list a later entry wins.
        for (const auto &[addr, text] : spec.texts) {
            biff8::ModelCell cell;
            cell.text = text;
            sheet.cells[parseAddress(addr)] = cell;
        }
        model.sheets.push_back(std::move(sheet));
    }
    std::vector<std::uint8_t> bytes = biff8::writeWorkbookFile(model);
    writeFile(path, bytes);
}

void WriteEncryptedXls(const std::filesystem::path &path, const std::vector<SheetSpec> &sheets) {
    // The plain workbook is written first and its Workbook stream read back as records; tail keeps
    // any bytes after the last whole record and is appended unchanged.
    WriteXls(path, sheets);
    std::ifstream in(path, std::ios::binary);
    const cfb::CompoundFile cf = cfb::CompoundFile::parse(
        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const std::vector<std::uint8_t> stream = cf.streamBytes(*cf.findRootStream(u"Workbook"));
    std::string tail;
    std::vector<biff8::Record> records =
        biff8::parseRecords(std::string_view(reinterpret_cast<const char *>(stream.data()), stream.size()), tail);
    // RC4 encryption: version 1.1, then salt and verifier (48 bytes).
    biff8::Record filePass{biff8::id::FilePass, std::string("\x01\x00\x01\x00\x01\x00", 6) + std::string(48, '\x5A')};
    // FilePass goes right after the first record, and the loop starts at index 2, so both stay
    // unscrambled.
    records.insert(records.begin() + 1, filePass);
    std::uint32_t key = 0x2545F491;
    // One running state carries across all records; each body byte is xored with the low byte of
    // the state after three shift-xor steps, and BOF records are left as they are.
    for (std::size_t i = 2; i < records.size(); ++i) {
        biff8::Record &r = records[i];
        if (biff8::isBof(r.id)) continue;
        std::size_t from = 0;
        if (r.id == biff8::id::BoundSheet) {
            // A BoundSheet body starts with a stream offset; inserting FilePass, four header bytes
            // plus its body, moves every later sheet, so the offset grows by that size and its
            // four bytes stay unscrambled.
            biff8::put32(r.body, 0, biff8::get32(r.body, 0) + static_cast<std::uint32_t>(4 + filePass.body.size()));
            from = 4;
        }
        for (std::size_t k = from; k < r.body.size(); ++k) {
            key ^= key << 13, key ^= key >> 17, key ^= key << 5;
            r.body[k] = static_cast<char>(r.body[k] ^ static_cast<char>(key));
        }
    }
    const std::string s = biff8::serialise(records) + tail;
    const std::vector<std::uint8_t> bytes =
        cfb::makeWorkbookFile(std::span(reinterpret_cast<const std::uint8_t *>(s.data()), s.size()));
    writeFile(path, bytes);
}

FileStamp Stamp(const std::filesystem::path &path) {
    FileStamp s;
    std::error_code ec;
    // A missing path or a non-regular file returns the stamp without setting exists.
    if (!std::filesystem::is_regular_file(path, ec)) return s;
    std::ifstream in(path, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    s.mtime = std::filesystem::last_write_time(path);
    s.exists = true;
    return s;
}

// The old WorkDrive is kept so the destructor can restore it before removing the tree.
SchoolFolder::SchoolFolder() : savedDrive_(WorkDrive) {
    root_ = testing::MakeTempDir("dorv-school");
    std::filesystem::create_directories(root_ / "Dorv" / "Data" / "Kihon");
    for (int g = 1; g <= 3; ++g)
        std::filesystem::create_directories(root_ / "Dorv" / "Data" / std::string(GakunenFolders[g]));
    WorkDrive = root_.string();
}

SchoolFolder::~SchoolFolder() {
    WorkDrive = savedDrive_;
    testing::RemoveTempDir(root_);
}

std::filesystem::path SchoolFolder::kihon(const std::string &file) const {
    return root_ / "Dorv" / "Data" / "Kihon" / file;
}

std::filesystem::path SchoolFolder::grade(int grade, const std::string &file) const {
    return root_ / "Dorv" / "Data" / std::string(GakunenFolders[grade]) / file;
}

void WriteClassCountsXls(const std::filesystem::path &path, int grade1, int grade2, int grade3) {
    // Every entry goes into cells, so the grade numbers and counts are stored as numbers and the
    // headers as text.
    WriteXls(path, {{"KurasuSu",
                     {{"A1", "学年"},
                      {"B1", "学級数"},
                      {"A2", "1"},
                      {"B2", std::to_string(grade1)},
                      {"A3", "2"},
                      {"B3", std::to_string(grade2)},
                      {"A4", "3"},
                      {"B4", std::to_string(grade3)}}}});
}

}  // namespace dorv::testing
