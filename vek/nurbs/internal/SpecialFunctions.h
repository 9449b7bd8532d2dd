#pragma once

// The binomial coefficient C(n, k) in integer arithmetic; 0 outside 0 ≤ k ≤ n.
long BINOMIAL(long n, long k);
