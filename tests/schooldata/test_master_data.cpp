// Loading the roster, the staff list, the test names, the class counts and
// the viewpoint labels from small workbooks, through the reader and, where a
// cell sends it there, through the service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "school_fixture.h"
#include "schooldata/access.h"
#include "schooldata/kanten_data.h"
#include "schooldata/kurasusu_data.h"
#include "schooldata/name_data.h"
#include "schooldata/teachers.h"
#include "schooldata/test_names.h"
#include "tests/scoped_seam.h"

namespace dorv {
namespace {

using testing::SchoolFolder;
using testing::SheetSpec;
using testing::Stamp;
using testing::WriteXls;

// ---- Roster -----------------------------------------------------------------

TEST(Roster, LoadsNamesSexesAndFlagsThroughTheReader) {
    // The first sheet holds a header in row 1 and then one student per row, so cell Bn lands in
    // slot n-1: B2 goes to slot 1, B100 to slot 99, and B422 would be slot 421, past the 420
    // slots. Later sheets overwrite the same slots. Names are cut to 14 bytes counted two per
    // character, never leaving half a character: the 18-byte 鈴木一二三四五六七 keeps 鈴木一二三四五, and X一二三四五六七
    // keeps only 13 bytes.
    SchoolFolder school;
    WriteXls(school.grade(2, "名簿.xls"), {{"Data",
                                            {{"A1", "番号"},
                                             {"B1", "氏名"},
                                             {"C1", "性別"},
                                             {"A2", "101"},
                                             {"B2", "山田太郎"},
                                             {"C2", "男"},
                                             {"B3", "佐藤花子"},
                                             {"C3", "女"},
                                             {"B4", "鈴木一二三四五六七"},
                                             {"C4", "男 "},  // 18 bytes; sex with a blank
                                             {"B5", "田中一二三四五六X"},
                                             {"C5", "1"},                     // 15 bytes
                                             {"B6", "X一二三四五六七"},       // 15 bytes, cut inside 七
                                             {"B8", "長谷川アンジェリーナ"},  // 20 bytes, then overwritten
                                             {"B100", "高橋"},
                                             {"C100", "女"},  // slot 99, class 3
                                             {"B422", "範囲外"},
                                             {"D2", "備考"}}},
                                           {"Second", {{"B3", "上書き"}, {"B8", "短い"}}}});
    // The stamp taken before the load lets the test prove that reading the workbook leaves the
    // file unchanged.
    const auto before = Stamp(school.grade(2, "名簿.xls"));

    // The flags are set before the load to show which ones it resets. Modified[7] and Cut[10] are
    // cleared, and Exists[100] is kept because it lies past the class count.
    TNameData roster;
    roster.Grade = 2;
    roster.Modified[7] = 1;
    roster.Exists[100] = 1;  // class 3: left alone with a class count of 2
    roster.Cut[10] = 1;
    roster.LoadMeibo(2);
    // Every cell here is one the reader accepts, so the reader path handles the whole load.
    EXPECT_EQ(LastLoadPath(), LoadPath::Reader);

    EXPECT_EQ(roster.Names[1], "山田太郎");
    // Only the exact texts 男 and 女 map, to 0 and 1. 男 with a trailing blank, the text 1, and a
    // missing cell all give 3.
    EXPECT_EQ(roster.Sex[1], 0);
    EXPECT_EQ(roster.Names[2], "上書き");  // a later sheet overwrites
    EXPECT_EQ(roster.Sex[2], 1);
    EXPECT_EQ(roster.Names[3], "鈴木一二三四五");
    EXPECT_EQ(roster.Sex[3], 3);
    EXPECT_EQ(roster.Names[4], "田中一二三四五");
    EXPECT_EQ(roster.Sex[4], 3);
    EXPECT_EQ(roster.Names[5], "X一二三四五六");
    EXPECT_EQ(roster.Sex[5], 3);  // no cell
    // Slot 99 belongs to class 3, yet the reader still loads its name although the class count is
    // 2; only Exists is limited to the counted classes.
    EXPECT_EQ(roster.Names[99], "高橋");
    EXPECT_EQ(roster.Sex[99], 1);
    EXPECT_EQ(roster.Names[6], "");
    EXPECT_EQ(roster.Sex[6], 3);
    EXPECT_EQ(roster.Names[420], "");
    // Slot 7 first got a 20-byte name that would have been cut, but the second sheet replaced it
    // with 短い, so its Cut flag stays 0.
    EXPECT_EQ(roster.Names[7], "短い");

    // Which names hold only the start of the workbook's text.
    for (int r = 1; r <= 420; ++r) EXPECT_EQ(roster.Cut[r], r >= 3 && r <= 5 ? 1 : 0) << r;

    // Exists is rebuilt only for slots 1 to 84, which is 2 classes of 42 each, and it follows
    // whether the slot has a name.
    EXPECT_EQ(roster.Exists[1], 1);
    EXPECT_EQ(roster.Exists[6], 0);
    EXPECT_EQ(roster.Exists[99], 0);   // class 3 not counted
    EXPECT_EQ(roster.Exists[100], 1);  // untouched
    for (int r = 1; r <= 420; ++r) EXPECT_EQ(roster.Modified[r], 0);
    EXPECT_EQ(Stamp(school.grade(2, "名簿.xls")), before);

    // With 3 classes the range grows to slot 126. Slot 99 now counts because it has a name, and
    // slot 100 has none, so its flag is cleared.
    roster.LoadMeibo(3);
    EXPECT_EQ(roster.Exists[99], 1);
    EXPECT_EQ(roster.Exists[100], 0);
}

TEST(Roster, PathFollowsItsOwnGrade) {
    SchoolFolder school;
    TNameData roster;
    roster.Grade = 3;
    // The path comes from the object's own Grade field, not from the class count passed to
    // LoadMeibo.
    EXPECT_EQ(roster.meiboPath(), school.grade(3, "名簿.xls").string());
}

TEST(Roster, MissingWorkbookRaisesAndKeepsFlags) {
    SchoolFolder school;
    TNameData roster;
    roster.Grade = 1;
    roster.Modified[5] = 1;
    // The missing file makes the load throw before any flag is reset, so Modified[5] keeps its 1.
    EXPECT_THROW(roster.LoadMeibo(2), ExcelError);
    EXPECT_EQ(roster.Modified[5], 1);
}

// ---- Staff list -------------------------------------------------------------

SheetSpec staffSheet(const std::vector<std::pair<std::string, std::string>> &extra) {
    // The header is in row 1 and each teacher is on one row: A is the staff number, B the name, C
    // the subject code, and D onwards the classes. The third member holds the text cells; A3 is
    // written there so that the leading zeros of 000815 survive.
    SheetSpec s{"Meibo",
                {{"A1", "職員番号"}, {"B1", "氏名"},     {"C1", "教科"},    {"D1", "担任"},
                 {"A2", "1001"},     {"B2", "国語先生"}, {"C2", "1"},       {"D2", "31"},
                 {"E2", "21M"},      {"F2", "21W"},      {"G2", "32"},      {"B3", "技家先生"},
                 {"C3", "9"},        {"D3", "3"},        {"A4", "1234567"}, {"B4", "長い名前の先生です"},
                 {"C4", "12"},       {"D4", "310"},      {"E4", "2A"},      {"F4", "210"},
                 {"A5", "A123"},     {"B5", "番号なし"}, {"C5", "2"}},
                {{"A3", "000815"}}};
    // The extra cells come after the base ones; where both name the same cell, as C2 does later,
    // the test expects the later value.
    for (auto &cell : extra) s.cells.push_back(cell);
    return s;
}

TEST(StaffList, LoadsRecordsThroughTheReader) {
    SchoolFolder school;
    WriteXls(school.kihon("Shokuin.xls"),
             {staffSheet({{"A6", "2002"}, {"B6", "理科先生"}, {"AE6", "13"}, {"AF6", "99"}}),
              {"Other", {{"A2", "9999"}, {"B7", "他"}}}});
    const auto before = Stamp(school.kihon("Shokuin.xls"));

    TTeachers t;
    t.LoadShokuin();
    EXPECT_EQ(LastLoadPath(), LoadPath::Reader);

    // Row w of the first sheet fills Teacher[w-1], so row 2 is teacher 1.
    EXPECT_EQ(t.Teacher[1].StaffNo, "1001");
    EXPECT_EQ(t.Teacher[1].TeacherName, "国語先生");
    // The subject cell is stored as code minus one, so 1 gives 0 and 9 gives 8. In these tests 12,
    // 257 and a missing cell all give 11.
    EXPECT_EQ(t.Teacher[1].Kyoka, 0);
    // Each class text is a grade digit, then a class digit, then an optional M (Kind 0) or W (Kind
    // 1); with no letter, Kind is 2. So 31 gives grade 3, class 1, Kind 2, and an empty entry
    // gives 0, 0, Kind 2.
    EXPECT_EQ(t.Teacher[1].TeacherClass[0].Grade, 3);
    EXPECT_EQ(t.Teacher[1].TeacherClass[0].ClassNo, 1);
    EXPECT_EQ(t.Teacher[1].TeacherClass[0].Kind, 2);
    struct Entry {
        int k, grade, cls, kind;
    };
    for (Entry e : {Entry{1, 2, 1, 0}, Entry{2, 2, 1, 1}, Entry{3, 3, 2, 2}, Entry{4, 0, 0, 2}}) {
        EXPECT_EQ(t.Teacher[1].TeacherClass[e.k].Grade, e.grade) << e.k;
        EXPECT_EQ(t.Teacher[1].TeacherClass[e.k].ClassNo, e.cls) << e.k;
        EXPECT_EQ(t.Teacher[1].TeacherClass[e.k].Kind, e.kind) << e.k;
    }
    EXPECT_EQ(t.Teacher[2].StaffNo, "000815");
    EXPECT_EQ(t.Teacher[2].Kyoka, 8);
    EXPECT_EQ(t.Teacher[2].TeacherClass[0].Grade, 3);
    EXPECT_EQ(t.Teacher[2].TeacherClass[0].ClassNo, 0);
    // The staff number is cut to six characters, so 1234567 becomes 123456. The name gets the
    // roster's 14-byte cut.
    EXPECT_EQ(t.Teacher[3].StaffNo, "123456");
    EXPECT_EQ(t.Teacher[3].TeacherName, "長い名前の先生");
    EXPECT_EQ(t.Teacher[3].Kyoka, 11);
    EXPECT_EQ(t.Teacher[3].TeacherClass[0].ClassNo, 1);
    EXPECT_EQ(t.Teacher[3].TeacherClass[1].ClassNo, 0);
    EXPECT_EQ(t.Teacher[3].TeacherClass[2].Kind, 2);
    // The class entries run from column D to AE: AE is column 31 and D is column 4, so AE is entry
    // 31 - 4 = 27. AF is outside this range.
    EXPECT_EQ(t.Teacher[5].TeacherClass[27].Grade, 1);  // AE: the last entry
    EXPECT_EQ(t.Teacher[5].TeacherClass[27].ClassNo, 3);
    EXPECT_EQ(t.Teacher[6].StaffNo, "");  // rows of the second sheet never count
    EXPECT_EQ(t.Teacher[6].TeacherName, "");
    EXPECT_EQ(t.Teacher[6].Kyoka, 11);
    EXPECT_EQ(Stamp(school.kihon("Shokuin.xls")), before);
}

TEST(StaffList, LookupFindsOnlyARealTeacher) {
    SchoolFolder school;
    WriteXls(school.kihon("Shokuin.xls"),
             {staffSheet({{"B6", "番号の無い行"}, {"C6", "3"}, {"A7", "3003"}, {"B7", "下の先生"}})});
    TTeachers t;
    t.LoadShokuin();

    struct Case {
        int login;
        int want;
    };
    const Case cases[] = {
        {1001, 1}, {815, 2}, {123456, 3}, {1234567, 0}, {123, 0},  // "A123" is no staff number
        {0, 0},                                                    // a login without digits
        {3003, 0},  // below the row without a staff number: the list ended there
        {4242, 0},
    };
    // Lookup compares the login number with the stored staff numbers and gives 0 when there is no
    // match. A non-numeric A123, the cut 1234567, and 3003 below a row with no staff number are
    // all not found.
    for (const Case &c : cases) EXPECT_EQ(t.IndexOfStaffNo(c.login), c.want) << c.login;

    // Because a miss returns 0, Teacher[0] must stay an empty record that callers can read safely.
    // Its subject code 11 matches the value for a missing cell.
    const TTeacherRec &nobody = t.Teacher[t.IndexOfStaffNo(4242)];
    EXPECT_EQ(nobody.StaffNo, "");
    EXPECT_EQ(nobody.TeacherName, "");
    EXPECT_EQ(nobody.Kyoka, 11);
    EXPECT_EQ(nobody.TeacherClass[0].Grade, 0);
}

TEST(StaffList, FullListWithoutTheLoginIsNotFound) {
    SchoolFolder school;
    SheetSpec s{"Meibo", {}, {}};
    // Rows 2 to 102 hold staff numbers 5002 to 5102. By the w-1 rule they would become teachers 1
    // to 101, but the list has room for only 100.
    for (int w = 2; w <= 102; ++w) s.cells.push_back({"A" + std::to_string(w), std::to_string(5000 + w)});
    WriteXls(school.kihon("Shokuin.xls"), {s});
    TTeachers t;
    t.LoadShokuin();
    EXPECT_EQ(t.IndexOfStaffNo(5100), 99);
    EXPECT_EQ(t.IndexOfStaffNo(5101), 100);
    EXPECT_EQ(t.IndexOfStaffNo(5102), 0);  // row 102 lies beyond the list
    EXPECT_EQ(t.IndexOfStaffNo(1), 0);
}

TEST(StaffList, SubjectTextSendsTheLoadToTheServiceAndAReloadStartsEmpty) {
    SchoolFolder school;
    // The text 国語 in C6 is what sends this load to the service. C2 is overwritten with 257, which
    // is out of range as a subject code.
    WriteXls(school.kihon("Shokuin.xls"), {staffSheet({{"A6", "2002"}, {"C6", "国語"}, {"C2", "257"}})});
    const auto before = Stamp(school.kihon("Shokuin.xls"));
    TTeachers t;
    t.LoadShokuin();
    EXPECT_EQ(LastLoadPath(), LoadPath::Service);
    EXPECT_EQ(t.Teacher[1].Kyoka, 11);   // 257 is no subject code
    // A subject text with no digits gives 255 on the service path, not the 11 that the reader
    // gives for a missing or out-of-range code.
    EXPECT_EQ(t.Teacher[5].Kyoka, 255);  // text without digits: above 10, none
    EXPECT_EQ(t.Teacher[1].TeacherClass[3].Grade, 3);
    EXPECT_EQ(t.Teacher[1].TeacherClass[2].Kind, 1);
    EXPECT_EQ(t.Teacher[3].StaffNo, "123456");
    EXPECT_EQ(t.Teacher[3].TeacherName, "長い名前の先生");
    EXPECT_EQ(t.IndexOfStaffNo(2002), 5);
    EXPECT_EQ(Stamp(school.kihon("Shokuin.xls")), before);

    // The second workbook has a single teacher. The reload must clear every entry and every class
    // slot of the earlier load, not just overwrite row 2.
    WriteXls(school.kihon("Shokuin.xls"), {{"Meibo", {{"A2", "7777"}, {"B2", "ひとり"}, {"C2", "5"}}}});
    t.LoadShokuin();
    EXPECT_EQ(t.Teacher[1].StaffNo, "7777");
    EXPECT_EQ(t.Teacher[1].TeacherClass[0].Grade, 0);
    EXPECT_EQ(t.Teacher[1].TeacherClass[1].Grade, 0);
    EXPECT_EQ(t.Teacher[2].StaffNo, "");
    EXPECT_EQ(t.Teacher[2].TeacherName, "");
    EXPECT_EQ(t.IndexOfStaffNo(1001), 0);
}

// ---- Test names ---------------------------------------------------------------

TEST(TestNames, SheetsCountByPositionOnTheReaderPath) {
    SchoolFolder school;
    // 25 characters of two bytes each make 50 bytes. In UTF-8 each takes three bytes, so substr(0,
    // 60) keeps 20 characters, which is 40 bytes.
    const std::string fifty = "一二三四五六七八九十一二三四五六七八九十一二三四五";  // 50 bytes
    // On the reader path the sheets are taken by position, not by name: the first sheet, 2nen,
    // fills TestName[1], and the second, 1nen, fills TestName[2]. Row n fills index n, and only
    // column A is read.
    WriteXls(school.kihon("TeikiTestName.xls"),
             {{"2nen", {{"A1", "１学期中間"}, {"A2", "１学期期末"}, {"A5", "学年末"}, {"A6", "六番目"}, {"B1", "横"}}},
              {"1nen", {{"A3", fifty}, {"A4", "X" + fifty}}},
              {"3nen", {{"A1", "12"}}},
              {"4nen", {{"A1", "四つ目"}}}});
    TTeikiTestName names;
    names.TestName[1][3] = "前の名前";
    names.LoadTestNames();
    EXPECT_EQ(LastLoadPath(), LoadPath::Reader);
    EXPECT_EQ(names.TestName[1][1], "１学期中間");
    EXPECT_EQ(names.TestName[1][2], "１学期期末");
    EXPECT_EQ(names.TestName[1][3], "");  // a reload starts from empty names
    EXPECT_EQ(names.TestName[1][5], "学年末");
    EXPECT_EQ(names.TestName[2][3], fifty.substr(0, 60));        // 20 characters, 40 bytes
    // Names are held to 40 bytes. X plus 20 characters would be 41, so the twentieth character is
    // dropped whole, leaving 39.
    EXPECT_EQ(names.TestName[2][4], "X" + fifty.substr(0, 57));  // 39 bytes: no half character
    EXPECT_EQ(names.TestName[3][1], "12");
    EXPECT_EQ(names.TestName[3][2], "");

    TJitsuTestName jitsu;
    // The second class of test names uses its own workbook, which this test never writes, so its
    // load throws.
    EXPECT_EQ(jitsu.workbookPath(), school.kihon("JitsuTestName.xls").string());
    EXPECT_THROW(jitsu.LoadTestNames(), ExcelError);
}

// ---- Class counts -------------------------------------------------------------

TEST(ClassCounts, LoadAndHoldToTheSlotModel) {
    SchoolFolder school;
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> cells;
        int g1, g2, g3;
        LoadPath path;
    };
    const Case cases[] = {
        {"plain", {{"B2", "4"}, {"B3", "4"}, {"B4", "3"}}, 4, 4, 3, LoadPath::Reader},
        {"wrong cells", {{"C2", "4"}, {"C3", "4"}, {"B5", "3"}}, 0, 0, 0, LoadPath::Reader},
        {"empty B4", {{"B2", "2"}, {"B3", "5"}}, 2, 5, 0, LoadPath::Reader},
        {"11 and more held to 10", {{"B2", "11"}, {"B3", "300"}, {"B4", "10"}}, 10, 10, 10, LoadPath::Reader},
        {"negative", {{"B2", "-1"}, {"B3", "0"}, {"B4", "1"}}, 0, 0, 1, LoadPath::Reader},
        {"text 4組 through the service", {{"B2", "3"}, {"B3", "4組"}, {"B4", "2"}}, 3, 4, 2, LoadPath::Service},
        {"text without digits", {{"B2", "四"}, {"B3", "12組"}, {"B4", "2"}}, 0, 10, 2, LoadPath::Service},
    };
    for (const Case &c : cases) {
        const auto path = school.kihon("KurasuSu.xls");
        WriteXls(path, {{"KurasuSu", c.cells}});
        const auto before = Stamp(path);
        TKurasuSuData k;
        // The counts are set to 7 first to show that the load resets every grade and does not
        // leave a value where a cell is missing.
        k.GradeClasses[1] = k.GradeClasses[2] = k.GradeClasses[3] = 7;  // a reload starts from 0
        k.LoadKurasuSu();
        EXPECT_EQ(LastLoadPath(), c.path) << c.name;
        EXPECT_EQ(k.GradeClasses[1], c.g1) << c.name;
        EXPECT_EQ(k.GradeClasses[2], c.g2) << c.name;
        EXPECT_EQ(k.GradeClasses[3], c.g3) << c.name;
        EXPECT_EQ(Stamp(path), before) << c.name;
    }
}

TEST(ClassCounts, BadWorkbooks) {
    SchoolFolder school;
    TKurasuSuData k;
    EXPECT_THROW(k.LoadKurasuSu(), ExcelError);  // missing

    const auto path = school.kihon("KurasuSu.xls");
    // Both paths fail here. The reader refuses the text 三, and the service looks for a sheet named
    // KurasuSu, which this workbook does not have; the message must name that sheet.
    WriteXls(path, {{"Sheet1", {{"B2", "三"}}}});  // the reader refuses the text, the service finds no sheet
    const auto before = Stamp(path);
    try {
        k.LoadKurasuSu();
        FAIL();
    } catch (const ExcelError &e) {
        EXPECT_NE(std::string(e.what()).find("KurasuSu"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Stamp(path), before);
}

// ---- Viewpoint labels ----------------------------------------------------------

std::vector<SheetSpec> kantenSheets(const std::vector<std::vector<std::string>> &labels) {
    // The nine subject sheets are always written in this fixed order. Label i of sheet s goes to
    // cell A(i+1), and empty labels are skipped, which leaves a gap in column A.
    static const char *names[] = {"Kokugo", "Shakai", "Sugaku", "Rika", "Eigo", "Ongaku", "Bijutsu", "Hotai", "Gika"};
    std::vector<SheetSpec> sheets;
    for (int s = 0; s < 9; ++s) {
        SheetSpec sheet{names[s], {}, {}};
        if (s < static_cast<int>(labels.size()))
            for (std::size_t i = 0; i < labels[s].size(); ++i)
                if (!labels[s][i].empty()) sheet.cells.push_back({"A" + std::to_string(i + 1), labels[s][i]});
        sheets.push_back(sheet);
    }
    return sheets;
}

TEST(Viewpoints, LabelsByPositionAndAReloadReplacesAll) {
    SchoolFolder school;
    std::vector<std::vector<std::string>> term(9);
    term[0] = {"関心・意欲・態度", "話す・聞く", "書く", "読む", "言語", "六"};
    term[3] = {"自然事象", "科学的思考", "観察・実験", "知識・理解"};
    term[4] = {"a", "b", "", "d"};  // a gap
    auto sheets = kantenSheets(term);
    sheets[0].cells.push_back({"A7", "七"});
    sheets[0].cells.push_back({"B1", "横"});
    sheets.push_back({"Extra", {{"A1", "十番目"}}, {}});
    WriteXls(school.kihon("KantenKoumoku.xls"), sheets);

    std::vector<std::vector<std::string>> reg(9);
    reg[0] = {"国語への関心"};
    WriteXls(school.kihon("YourokuKantenKoumoku.xls"), kantenSheets(reg));

    TKantenData k;
    // Koumoku[s][i] comes from cell A(i+1) of the sheet at position s. Only the first six rows and
    // the first nine sheets count, so A7, B1 and the tenth sheet are ignored.
    k.WorkbookName = TKantenData::kTermWorkbook;
    k.LoadKanten();
    EXPECT_EQ(LastLoadPath(), LoadPath::Reader);
    EXPECT_EQ(k.Koumoku[0][0], "関心・意欲・態度");
    EXPECT_EQ(k.Koumoku[0][5], "六");
    EXPECT_EQ(k.Koumoku[3][3], "知識・理解");
    EXPECT_EQ(k.Koumoku[3][4], "");
    EXPECT_EQ(k.Koumoku[4][1], "b");
    EXPECT_EQ(k.Koumoku[4][2], "");
    // On the reader path a gap does not end the list: d after the empty third row is still loaded.
    EXPECT_EQ(k.Koumoku[4][3], "d");
    EXPECT_EQ(k.Koumoku[8][0], "");

    k.WorkbookName = TKantenData::kRegisterWorkbook;
    // The second workbook has only one label. Every other label from the first load must be
    // cleared, not kept.
    k.LoadKanten();
    EXPECT_EQ(k.Koumoku[0][0], "国語への関心");
    for (int s = 0; s < 9; ++s)
        for (int i = 0; i < 6; ++i)
            if (s || i) {
                EXPECT_EQ(k.Koumoku[s][i], "") << s << "," << i;  // nothing of the other workbook
            }

    k.WorkbookName = "None.xls";
    // A workbook name with no matching file throws, just as the missing roster and the missing
    // class counts do.
    EXPECT_THROW(k.LoadKanten(), ExcelError);
}

}  // namespace
}  // namespace dorv

// ---- The service paths, as when the reader refuses a workbook -----------------

namespace dorv {
namespace {

// The base class is built with false for the seam on SetReaderPathEnabled. Any load made while an
// instance exists therefore goes straight to the service.
class ServicePathOnly : testing::ScopedSeam<&SetReaderPathEnabled> {
public:
    ServicePathOnly() : ScopedSeam(false) {}
};

TEST(ServicePath, RosterReadsOnlyTheClassesOfTheGrade) {
    SchoolFolder school;
    const auto path = school.grade(1, "名簿.xls");
    // The service finds the sheet named Data even though another sheet comes first. With 2 classes
    // it reads only B2 to B85, which are slots 1 to 84, so B86 (slot 85) is never read.
    WriteXls(path, {{"Other", {{"B2", "別シート"}}},
                    {"Data",
                     {{"B2", "山田太郎"},
                      {"C2", "男"},
                      {"B3", "鈴木一二三四五六七"},
                      {"C3", "女"},
                      {"B4", "名前"},
                      {"C4", "男 "},
                      {"B85", "八十四"},
                      {"B86", "三組の人"},
                      {"C86", "女"}}}});
    const auto before = Stamp(path);
    ServicePathOnly servicePath;

    TNameData roster;
    roster.Grade = 1;
    // Exists[85] is set first to show that the service path leaves slots past the classes alone,
    // while Modified[3] is still cleared.
    roster.Exists[85] = 1;
    roster.Modified[3] = 1;
    roster.LoadMeibo(2);
    EXPECT_EQ(LastLoadPath(), LoadPath::Service);
    EXPECT_EQ(roster.Names[1], "山田太郎");
    EXPECT_EQ(roster.Sex[1], 0);
    EXPECT_EQ(roster.Names[2], "鈴木一二三四五");
    EXPECT_EQ(roster.Sex[2], 1);
    EXPECT_EQ(roster.Cut[1], 0);
    EXPECT_EQ(roster.Cut[2], 1);
    EXPECT_EQ(roster.Sex[3], 3);
    EXPECT_EQ(roster.Sex[5], 3);  // empty text
    EXPECT_EQ(roster.Names[84], "八十四");
    EXPECT_EQ(roster.Names[85], "");  // class 3 is not read
    EXPECT_EQ(roster.Sex[85], 3);
    EXPECT_EQ(roster.Exists[84], 1);
    EXPECT_EQ(roster.Exists[85], 1);  // beyond the classes: left alone
    EXPECT_EQ(roster.Modified[3], 0);
    EXPECT_EQ(Stamp(path), before);  // closed saving, but nothing was written

    TNameData none;
    none.Grade = 1;
    none.Exists[1] = 1;
    none.Modified[1] = 1;
    // A class count of 0 reads no slots and changes no Exists flag, but the Modified flags are
    // cleared all the same.
    none.LoadMeibo(0);
    EXPECT_EQ(none.Names[1], "");
    EXPECT_EQ(none.Exists[1], 1);
    EXPECT_EQ(none.Modified[1], 0);
}

TEST(ServicePath, StaffListStopsAtTheFirstRowWithoutAStaffNumber) {
    SchoolFolder school;
    // The service takes the sheet named Meibo and skips the first sheet, First. A6 is stored as
    // text, but row 6 comes after the row with no staff number, so it is not read.
    WriteXls(school.kihon("Shokuin.xls"), {{"First", {{"A2", "1"}}},
                                           {"Meibo",
                                            {{"A2", "1001"},
                                             {"B2", "先生一"},
                                             {"C2", "3"},
                                             {"D2", "21"},
                                             {"E2", "11M"},
                                             {"F2", "12W"},
                                             {"H2", "13"},
                                             {"A3", "1234567"},
                                             {"B3", "長い名前の先生です"},
                                             {"C3", "0"},
                                             {"B4", "番号なし"},
                                             {"C4", "6"},
                                             {"A5", "5005"},
                                             {"B5", "下の先生"}},
                                            {{"A6", "000815"}}}});
    ServicePathOnly servicePath;
    TTeachers t;
    t.LoadShokuin();
    EXPECT_EQ(t.Teacher[1].StaffNo, "1001");
    EXPECT_EQ(t.Teacher[1].Kyoka, 2);
    EXPECT_EQ(t.Teacher[1].TeacherClass[0].Grade, 2);
    EXPECT_EQ(t.Teacher[1].TeacherClass[1].Kind, 0);
    EXPECT_EQ(t.Teacher[1].TeacherClass[2].Kind, 1);
    // On the service path the classes stop at the first empty cell, so G2 being empty means H2's
    // 13 is never read, unlike on the reader path, which reads up to AE.
    EXPECT_EQ(t.Teacher[1].TeacherClass[3].Grade, 0);  // F..G: the first empty cell ends the classes
    EXPECT_EQ(t.Teacher[1].TeacherClass[4].Grade, 0);
    EXPECT_EQ(t.Teacher[2].StaffNo, "123456");
    EXPECT_EQ(t.Teacher[2].TeacherName, "長い名前の先生");
    EXPECT_EQ(t.Teacher[2].Kyoka, 255);
    // Row 4 has no staff number but is still loaded as teacher 3. Loading stops after that row, so
    // row 5's teacher 5005 cannot be found.
    EXPECT_EQ(t.Teacher[3].TeacherName, "番号なし");
    EXPECT_EQ(t.Teacher[3].Kyoka, 5);
    EXPECT_EQ(t.Teacher[4].StaffNo, "");  // not read
    EXPECT_EQ(t.IndexOfStaffNo(5005), 0);
    EXPECT_EQ(t.IndexOfStaffNo(123456), 2);
}

TEST(ServicePath, TestNamesGoBySheetNameAndLabelsStopAtAGap) {
    SchoolFolder school;
    WriteXls(school.kihon("JitsuTestName.xls"),
             {{"2nen", {{"A1", "二年第一回"}}}, {"1nen", {{"A1", "一年第一回"}, {"A5", "一年第五回"}}}, {"3nen", {}}});
    std::vector<std::vector<std::string>> labels(9);
    labels[3] = {"一", "二", "", "四"};
    WriteXls(school.kihon("KantenKoumoku.xls"), kantenSheets(labels));
    const auto before = Stamp(school.kihon("KantenKoumoku.xls"));

    ServicePathOnly servicePath;
    TJitsuTestName names;
    names.LoadTestNames();
    EXPECT_EQ(names.TestName[1][1], "一年第一回");
    EXPECT_EQ(names.TestName[1][5], "一年第五回");
    EXPECT_EQ(names.TestName[2][1], "二年第一回");
    EXPECT_EQ(names.TestName[3][1], "");

    TKantenData k;
    k.WorkbookName = TKantenData::kTermWorkbook;
    k.LoadKanten();
    EXPECT_EQ(LastLoadPath(), LoadPath::Service);
    EXPECT_EQ(k.Koumoku[3][0], "一");
    EXPECT_EQ(k.Koumoku[3][1], "二");
    // On the service path the labels stop at the first empty row, so 四 in A4 is not loaded, unlike
    // d on the reader path.
    EXPECT_EQ(k.Koumoku[3][3], "");
    EXPECT_EQ(Stamp(school.kihon("KantenKoumoku.xls")), before);

    // With only the Kokugo sheet present, the service cannot find the other eight subject sheets
    // and throws.
    WriteXls(school.kihon("KantenKoumoku.xls"), {{"Kokugo", {{"A1", "x"}}}});  // eight sheets missing
    EXPECT_THROW(k.LoadKanten(), ExcelError);
}

}  // namespace
}  // namespace dorv

// ---- Bad workbooks --------------------------------------------------------------

namespace dorv {
namespace {

namespace fs = std::filesystem;

// The file's bytes come from the same stamp used for the before-and-after comparisons.
std::string fileBytes(const fs::path &p) { return Stamp(p).bytes; }

void writeBytes(const fs::path &p, const std::string &bytes) {
    // The file is opened in binary mode with truncate, so the bytes given are exactly the file's
    // content, and an empty string leaves a zero-length file.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Every loader meets the same broken files: each gives the service's message
// for what the file is, none crashes or hangs, none keeps anything the
// reader made of the file, and no file is changed.
TEST(BadWorkbooks, EveryLoaderFailsClearlyAndChangesNothing) {
    SchoolFolder school;
    struct Loader {
        const char *name;
        fs::path path;
        std::function<void()> load;
    };
    TNameData roster;
    roster.Grade = 1;
    TTeachers teachers;
    TTeikiTestName teiki;
    TKurasuSuData classes;
    TKantenData kanten;
    kanten.WorkbookName = TKantenData::kTermWorkbook;
    // Each closure captures its loader object by reference, so the roster check further down sees
    // the same object that the last load used.
    const Loader loaders[] = {
        {"roster", school.grade(1, "名簿.xls"), [&] { roster.LoadMeibo(3); }},
        {"staff", school.kihon("Shokuin.xls"), [&] { teachers.LoadShokuin(); }},
        {"test names", school.kihon("TeikiTestName.xls"), [&] { teiki.LoadTestNames(); }},
        {"class counts", school.kihon("KurasuSu.xls"), [&] { classes.LoadKurasuSu(); }},
        {"viewpoints", school.kihon("KantenKoumoku.xls"), [&] { kanten.LoadKanten(); }},
    };

    const fs::path good = school.root() / "good.xls";
    WriteXls(good, {{"Data", {{"A1", "x"}, {"B2", "1"}}}});
    const std::string goodBytes = fileBytes(good);
    std::string random(4096, '\0');
    unsigned seed = 12345;
    // A fixed seed and a linear congruential step give the same 4096 bytes on every run, which
    // keeps any failure reproducible.
    for (char &c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);

    // A roster of three classes, as each loader's sheets would hold it.
    std::vector<SheetSpec> full;
    // Each of these sheet names gets rows 2 to 127 of column B: 126 rows, which is three classes
    // of 42. The encrypted case below is built from these sheets.
    for (const char *sheet : {"Data", "KurasuSu", "Shokuin", "1年", "Kokugo"}) {
        SheetSpec spec{sheet};
        for (int row = 2; row <= 127; ++row)
            spec.texts.push_back({"B" + std::to_string(row), "生徒" + std::to_string(row)});
        full.push_back(spec);
    }
    struct Bad {
        const char *name;
        const char *message;
        std::function<void(const fs::path &)> make;
    };
    const Bad bads[] = {
        {"missing", "見つかりません", [](const fs::path &) {}},
        {"a folder", "フォルダです", [](const fs::path &p) { fs::create_directory(p); }},
        {"no sheet of that name", "シート",
         [](const fs::path &p) {
             WriteXls(p, {{"Wrong", {{"B2", "国語"}, {"C2", "国語"}}}});
         }},
        {"empty file", "ブックではありません", [](const fs::path &p) { writeBytes(p, ""); }},
        {"random bytes", "ブックではありません", [&](const fs::path &p) { writeBytes(p, random); }},
        {"truncated", "壊れて", [&](const fs::path &p) { writeBytes(p, goodBytes.substr(0, goodBytes.size() / 2)); }},
        {"encrypted", "パスワードで保護", [&](const fs::path &p) { testing::WriteEncryptedXls(p, full); }},
    };
    for (const Loader &l : loaders) {
        for (const Bad &b : bads) {
            const std::string what = std::string(l.name) + " / " + b.name;
            // On the reader path the class-count and staff loaders look sheets up by name; the
            // other three take them by position.
            bool byPosition = std::string(l.name) != "class counts" && std::string(l.name) != "staff";
            if (std::string(b.name) == "no sheet of that name" && byPosition)
                continue;  // the reader finds those sheets by position and succeeds
            // Any file or folder left by the previous case is removed first, so each case starts
            // from exactly the file that its make function builds.
            fs::remove_all(l.path);
            b.make(l.path);
            const auto before = Stamp(l.path);
            try {
                l.load();
                ADD_FAILURE() << what << ": no failure";
            } catch (const ExcelError &e) {
                // A message for the user, in Japanese, naming the file or sheet.
                std::string msg = e.what();
                EXPECT_NE(msg.find(b.message), std::string::npos) << what << ": " << msg;
                // The message must name either the workbook file or a sheet, so that the user can
                // tell which one failed.
                EXPECT_TRUE(msg.find(l.path.filename().string()) != std::string::npos ||
                            msg.find("シート") != std::string::npos)
                    << what << ": " << msg;
            } catch (const std::exception &e) {
                ADD_FAILURE() << what << ": unexpected " << e.what();
            }
            if (std::string(l.name) == "roster") {
                // A failed roster load must leave every name empty, keeping nothing that was read
                // before the error.
                EXPECT_EQ(std::count_if(std::begin(roster.Names), std::end(roster.Names),
                                        [](const std::string &n) { return !n.empty(); }),
                          0)
                    << what;
            }
            EXPECT_EQ(Stamp(l.path), before) << what;
            // After a failure, no workbook operation may still be marked as running.
            EXPECT_FALSE(WorkbookOperationRunning()) << what;
        }
    }
}

// A read-only master workbook still loads through the service, unchanged.
TEST(BadWorkbooks, ReadOnlyMasterWorkbookLoadsThroughTheService) {
    SchoolFolder school;
    const auto path = school.kihon("KurasuSu.xls");
    WriteXls(path, {{"KurasuSu", {{"B2", "3組"}, {"B3", "2"}, {"B4", "11"}}}});
    // Removing every write permission checks that loading needs only read access. The text 3組
    // sends the load to the service, and 11 is held to 10.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = Stamp(path);
    TKurasuSuData k;
    k.LoadKurasuSu();
    EXPECT_EQ(LastLoadPath(), LoadPath::Service);
    EXPECT_EQ(k.GradeClasses[1], 3);
    EXPECT_EQ(k.GradeClasses[2], 2);
    EXPECT_EQ(k.GradeClasses[3], 10);
    EXPECT_EQ(Stamp(path), before);
}

}  // namespace
}  // namespace dorv
