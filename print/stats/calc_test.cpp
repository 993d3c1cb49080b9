/*
 * Computes one test's grade statistics from a roster and a score set. Each student's scores go
 * into per-class, per-sex-group counts, sums, sums of squares and bands, which are then summed
 * into per-class, per-sex grade and whole-grade figures. compute() runs these stages in a fixed
 * order, each one reading what the stage before it wrote, and then sorts the valid five-subject
 * totals into grade and per-sex ranks. The free functions give the standard deviation, the
 * deviation value and a merged low-band copy for charts.
 */
#include "print/stats/calc_test.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "schooldata/access.h"
#include "schooldata/name_data.h"
#include "schooldata/settings.h"  // IsThreeSubject
#include "schooldata/soten_data.h"

namespace dorv {

TCalcTest *CurCalcTest = nullptr;

namespace {

// Any code other than kSexBoy lands in group 1.
constexpr int SexGroup(std::uint8_t sex) { return sex == TNameData::kSexBoy ? 0 : 1; }

// A score of 73 goes to band 7, and 100 goes to band 9, because the arrays have no band 10.
constexpr int ScoreBand(int score) { return score == 100 ? 9 : score / 10; }

// Each band is fifty points: 449 gives band 8, while 450 and 500 both give band 9.
constexpr int Total5Band(int total) { return total == TCalcTest::kMaxTotal5 ? 9 : total / 50; }

template <typename T>
void Zero(T &array) {
    std::memset(&array, 0, sizeof array);
}

// Gapped insertion sort of list[1..length] by total, highest first; equal
// totals are never exchanged.
void SortByTotal(std::int32_t *list, int length, const std::int32_t *total) {
    // The list is 1-based. d + gap never passes length because i stops at length - gap, and the
    // strict comparison leaves equal neighbours in place.
    for (int gap = length / 2; gap > 0; gap /= 2) {
        for (int i = 1; i <= length - gap; ++i) {
            for (int d = i; d >= 1 && total[list[d]] < total[list[d + gap]]; d -= gap)
                std::swap(list[d], list[d + gap]);
        }
    }
}

// Position in the sorted list, equal totals sharing the rank of the first
// of them (1, 2, 2, 4).
void AssignRanks(const std::int32_t *list, int length, const std::int32_t *total, std::int32_t *rank) {
    // Ranks are stored by slot, not by list position, so callers read rank[slot].
    for (int i = 1; i <= length; ++i) {
        const std::int32_t slot = list[i];
        if (i > 1 && total[slot] == total[list[i - 1]]) rank[slot] = rank[list[i - 1]];
        else rank[slot] = i;
    }
}

}  // namespace

// ClearTotals must come first because every later stage adds with +=. SumClasses and SumGradeBySex
// read the per-class, per-sex arrays, SumGrade reads the by-sex sums, and calcGradeFigures and
// buildRanks read what those produce.
void TCalcTest::compute(std::uint8_t classCount, const TNameData &names, const TSotenData &scores) {
    ClearTotals();
    ClassCount = std::min<std::uint8_t>(classCount, kClasses);
    AddStudents(names, scores);
    SumClasses();
    SumGradeBySex();
    SumGrade();
    calcGradeFigures();
    buildRanks(names);
}

void TCalcTest::ClearTotals() {
    Zero(Bin);
    Zero(ClassBin);
    Zero(GradeBinBySex);
    Zero(GradeBin);
    Zero(Count);
    Zero(ClassTally);
    Zero(GradeCountBySex);
    Zero(GradeCount);
    Zero(Sum);
    Zero(ClassSum);
    Zero(GradeSumBySex);
    Zero(GradeSum);
    Zero(SumSq);
    Zero(ClassSumSq);
    Zero(GradeSumSqBySex);
    Zero(GradeSumSq);
    Zero(Total5);
    Zero(Total3);
    Zero(Bin5);
    Zero(ClassBin5);
    Zero(GradeBin5BySex);
    Zero(GradeBin5);
    Zero(Cnt5);
    Zero(ClassCnt5);
    Zero(GradeCnt5BySex);
    GradeCnt5 = 0;
    Zero(Sum5);
    Zero(ClassSum5);
    Zero(GradeSum5BySex);
    GradeSum5 = 0;
    Zero(Cnt3);
    Zero(ClassCnt3);
    Zero(GradeCnt3BySex);
    GradeCnt3 = 0;
    Zero(Sum3);
    Zero(ClassSum3);
    Zero(GradeSum3BySex);
    GradeSum3 = 0;
}

// Total5 and Total3 start at 0 from ClearTotals; a slot without a name gets kExcluded so that
// buildRanks passes over it.
void TCalcTest::AddStudents(const TNameData &names, const TSotenData &scores) {
    for (int c = 1; c <= ClassCount; ++c) {
        for (int n = 1; n <= kPerClass; ++n) {
            const int slot = SlotOf(c, n);
            if (names.Names[slot].empty()) {
                Total5[slot] = kExcluded;
                Total3[slot] = kExcluded;
                continue;
            }
            const int s = SexGroup(names.Sex[slot]);
            for (int j = 0; j < kScoredSubjects; ++j) {
                const int x = scores.Score[slot][j];
                if (x <= 100) {
                    Count[c][s][j] += 1;
                    Sum[c][s][j] += x;
                    // A score is at most 100, so its square is at most 10000, and even 420
                    // students keep the sums of squares well within 32 bits.
                    SumSq[c][s][j] += x * x;
                    Bin[c][s][j][ScoreBand(x)] += 1;
                    if (j < kFiveSubjects) Total5[slot] += x;
                    if (IsThreeSubject(j)) Total3[slot] += x;
                } else if (j < kFiveSubjects) {
                    // Later scores are still added: an excluded total is
                    // kExcluded or more.
                    Total5[slot] = kExcluded;
                    // A missing score in any of subjects 0..4 excludes the three-subject total as
                    // well; a missing score in subjects 5..8 only leaves that subject's count.
                    Total3[slot] = kExcluded;
                }
            }
            if (Total5[slot] <= kMaxTotal5) {
                Cnt5[c][s] += 1;
                Sum5[c][s] += Total5[slot];
                Bin5[c][s][Total5Band(Total5[slot])] += 1;
            }
            if (Total3[slot] <= kMaxTotal3) {
                Cnt3[c][s] += 1;
                Sum3[c][s] += Total3[slot];
            }
        }
    }
}

// Adds both sex groups together per class; ClassBin5, like Bin5, holds only valid five-subject
// totals.
void TCalcTest::SumClasses() {
    for (int c = 1; c <= ClassCount; ++c) {
        for (int s = 0; s < 2; ++s) {
            for (int j = 0; j < kScoredSubjects; ++j) {
                ClassTally[c][j] += Count[c][s][j];
                ClassSum[c][j] += Sum[c][s][j];
                ClassSumSq[c][j] += SumSq[c][s][j];
                for (int b = 0; b < kBands; ++b) ClassBin[c][j][b] += Bin[c][s][j][b];
            }
            ClassCnt5[c] += Cnt5[c][s];
            ClassSum5[c] += Sum5[c][s];
            ClassCnt3[c] += Cnt3[c][s];
            ClassSum3[c] += Sum3[c][s];
            for (int b = 0; b < kBands; ++b) ClassBin5[c][b] += Bin5[c][s][b];
        }
    }
}

void TCalcTest::SumGradeBySex() {
    for (int c = 1; c <= ClassCount; ++c) {
        for (int s = 0; s < 2; ++s) {
            for (int j = 0; j < kScoredSubjects; ++j) {
                GradeCountBySex[s][j] += Count[c][s][j];
                GradeSumBySex[s][j] += Sum[c][s][j];
                GradeSumSqBySex[s][j] += SumSq[c][s][j];
                for (int b = 0; b < kBands; ++b) GradeBinBySex[s][j][b] += Bin[c][s][j][b];
            }
            GradeCnt5BySex[s] += Cnt5[c][s];
            GradeSum5BySex[s] += Sum5[c][s];
            GradeCnt3BySex[s] += Cnt3[c][s];
            GradeSum3BySex[s] += Sum3[c][s];
            for (int b = 0; b < kBands; ++b) GradeBin5BySex[s][b] += Bin5[c][s][b];
        }
    }
}

// The whole-grade figures come from the two sex groups, which between them hold every counted
// student.
void TCalcTest::SumGrade() {
    for (int j = 0; j < kScoredSubjects; ++j) {
        GradeCount[j] = GradeCountBySex[0][j] + GradeCountBySex[1][j];
        GradeSum[j] = GradeSumBySex[0][j] + GradeSumBySex[1][j];
        GradeSumSq[j] = GradeSumSqBySex[0][j] + GradeSumSqBySex[1][j];
        for (int b = 0; b < kBands; ++b) GradeBin[j][b] = GradeBinBySex[0][j][b] + GradeBinBySex[1][j][b];
    }
    GradeCnt5 = GradeCnt5BySex[0] + GradeCnt5BySex[1];
    GradeSum5 = GradeSum5BySex[0] + GradeSum5BySex[1];
    GradeCnt3 = GradeCnt3BySex[0] + GradeCnt3BySex[1];
    GradeSum3 = GradeSum3BySex[0] + GradeSum3BySex[1];
    for (int b = 0; b < kBands; ++b) GradeBin5[b] = GradeBin5BySex[0][b] + GradeBin5BySex[1][b];
}

// HasScores covers subjects 0..8, but Mean and StdDev cover only 0..4. The uint16 cast holds
// because a grade has at most 420 examinees per subject.
void TCalcTest::calcGradeFigures() {
    for (int j = 0; j < kScoredSubjects; ++j) HasScores[j] = GradeCount[j] != 0;
    for (int j = 0; j < kFiveSubjects; ++j) {
        StdDev[j] = StdDeviation(static_cast<std::uint16_t>(GradeCount[j]), GradeSum[j], GradeSumSq[j]);
        if (GradeCount[j] > 0) Mean[j] = static_cast<float>(static_cast<double>(GradeSum[j]) / GradeCount[j]);
    }
}

// Only slots 1 to ClassCount times 42 with a total of 500 or less are ranked. Rank and RankBySex
// are zeroed first, so every other slot reads 0. RankBySex is one array for both groups because
// each slot belongs to exactly one group.
void TCalcTest::buildRanks(const TNameData &names) {
    Zero(RankList);
    Zero(RankListBySex);
    int length = 0;
    int lengthBySex[2] = {0, 0};
    for (int slot = 1; slot <= ClassCount * kPerClass; ++slot) {
        if (Total5[slot] > kMaxTotal5) continue;
        RankList[++length] = slot;
        const int s = SexGroup(names.Sex[slot]);
        RankListBySex[s][++lengthBySex[s]] = slot;
    }
    Zero(Rank);
    Zero(RankBySex);
    SortByTotal(RankList, length, Total5);
    AssignRanks(RankList, length, Total5, Rank);
    for (int s = 0; s < 2; ++s) {
        SortByTotal(RankListBySex[s], lengthBySex[s], Total5);
        AssignRanks(RankListBySex[s], lengthBySex[s], Total5, RankBySex);
    }
}

GradeBinTable TCalcTest::MergeLowBins() const {
    GradeBinTable table;
    std::memcpy(table.Bins, GradeBin, sizeof table.Bins);
    dorv::MergeLowBins(table);
    return table;
}

// Halving uses integer division: bands of 5 and 2 become 3 and 3, 3 and 0 become 1 and 1, and 1
// and 0 become 1 and 1. Equal halves h and h give h again.
void MergeLowBins(GradeBinTable &table) {
    for (int j = 0; j < TCalcTest::kScoredSubjects; ++j) {
        const int pair = table.Bins[j][0] + table.Bins[j][1];
        const auto merged = static_cast<std::uint16_t>(pair == 1 ? 1 : pair / 2);
        table.Bins[j][0] = merged;
        table.Bins[j][1] = merged;
    }
}

// Example with scores 60 and 80: count 2, total 140, totalSq 10000, mean 70, variance 5000 - 4900
// = 100, result 10.
float StdDeviation(std::uint16_t count, std::int32_t total, std::int32_t totalSq) {
    if (count == 0) return 0.0f;
    const long double n = count;
    // The division is done in long double, not as integer division of the total.
    const long double mean = total / n;
    // Rounding may leave a hair below zero for equal scores.
    const long double variance = std::max(0.0L, totalSq / n - mean * mean);
    return static_cast<float>(std::sqrt(variance));
}

// Example: score 80, mean 70, sd 10 gives (80 - 70) * 10 / 10 + 50 = 60.
float DeviationValue(std::uint8_t score, float mean, float sd) {
    if (sd == 0.0f) return 50.0f;
    const long double x = score & 0x7F;
    return static_cast<float>((x - static_cast<long double>(mean)) * 10.0L / static_cast<long double>(sd) + 50.0L);
}

}  // namespace dorv
