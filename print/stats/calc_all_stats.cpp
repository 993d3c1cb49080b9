/*
 * Fills the score set's own SubjStats with per-subject examinee counts, sums and means over
 * subjects 0..8, and with each slot's five-subject total and the count and sum of the valid
 * totals.
 */
#include "print/stats/calc_all_stats.h"

#include <algorithm>

#include "schooldata/access.h"
#include "schooldata/soten_data.h"

namespace dorv {

void CalcAllStats(TSotenData &scores, std::uint8_t classCount) {
    SubjectStats &stats = scores.SubjStats;
    // Reset first, because everything below adds with +=.
    stats = SubjectStats{};
    const int classes = std::min<int>(classCount, 10);
    for (int c = 1; c <= classes; ++c) {
        for (int n = 1; n <= kStudentsPerClass; ++n) {
            const int slot = SlotOf(c, n);
            int32_t &total5 = stats.Total5[slot];
            for (int j = 0; j <= 8; ++j) {
                const int x = scores.Score[slot][j];
                // Every slot of each class counts, named or not; a score above 100 counts as no
                // score.
                if (x <= 100) {
                    stats.SubjCount[j] += 1;
                    stats.SubjSum[j] += x;
                    if (j <= 4) total5 += x;
                } else if (j <= 4) {
                    // Marks the total as excluded; later scores still add to it, so it stays above
                    // 500.
                    total5 = 1000;
                }
            }
            if (total5 <= 500) {
                stats.Total5Count += 1;
                stats.Total5Sum += total5;
            }
        }
    }
    for (int j = 0; j <= 8; ++j) {
        if (stats.SubjCount[j] > 0)
            stats.SubjMean[j] = static_cast<float>(static_cast<double>(stats.SubjSum[j]) / stats.SubjCount[j]);
    }
}

}  // namespace dorv
