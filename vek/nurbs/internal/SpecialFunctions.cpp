#include "vek/nurbs/internal/SpecialFunctions.h"

#include <vector>

long BINOMIAL(long n, long k)
{
    if (k < 0 || n < k) {
        return 0;
    }
    // Pascal's triangle along one diagonal: k passes of running sums over n − k + 1 ones.
    std::vector<long> row(static_cast<std::size_t>(n - k + 1), 1);
    for (long pass = 0; pass < k; ++pass) {
        for (std::size_t j = 1; j < row.size(); ++j) {
            row[j] += row[j - 1];
        }
    }
    return row.back();
}
