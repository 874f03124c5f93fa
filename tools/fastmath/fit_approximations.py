#!/usr/bin/python3
"""Fits the coefficients of engine/dsp/FastMath.h and prints them as C++ initialisers.

Each approximation is a minimax fit found by the Remez exchange algorithm in 50-digit
arithmetic: a polynomial, or a rational function P / Q with Q (0) = 1, of a reduced argument,
with the smallest largest error relative to the function (which for tanh bounds the absolute error as well). The error
printed is that of the exact fit; the header states the error measured in double arithmetic.

Needs Debian's mpmath (apt-get install python3-mpmath):
    /usr/bin/python3 tools/fastmath/fit_approximations.py
"""

from mpmath import mp, mpf

mp.dps = 50


def evaluate(coefficients, z):
    result = mpf(0)
    for c in reversed(coefficients):
        result = result * z + c
    return result


def solve_reference(f, weight, points, m, n, p0, q_previous, power):
    """The P, Q and levelled error E with w · (f - P / Q) = ±E at the points, linearised in E
    with the previous Q; iterated by the caller until E settles. P and Q are in u^power; a p0
    that is not None fixes the constant term of P."""
    first = 0 if p0 is None else 1
    size = m + n + 2 - first
    matrix = mp.matrix(size, size)
    right = mp.matrix(size, 1)
    for i, u in enumerate(points):
        fu = f(u)
        z = u ** power
        sign = 1 if i % 2 == 0 else -1
        for k in range(first, m + 1):
            matrix[i, k - first] = z ** k
        for k in range(1, n + 1):
            matrix[i, m - first + k] = -fu * z ** k
        matrix[i, size - 1] = sign * evaluate(q_previous, z) / weight(u)
        right[i] = fu - (p0 or 0)
    x = mp.lu_solve(matrix, right)
    p = ([] if p0 is None else [p0]) + [x[k - first] for k in range(first, m + 1)]
    q = [mpf(1)] + [x[m - first + k] for k in range(1, n + 1)]
    return p, q, x[size - 1]


def local_extrema(error, a, b, samples):
    """Points of [a, b] where |error| has a local maximum, each refined by golden section."""
    grid = [a + (b - a) * (1 - mp.cos(mp.pi * i / (samples - 1))) / 2 for i in range(samples)]
    values = [error(z) for z in grid]
    found = []
    for i in range(samples):
        left = abs(values[i - 1]) if i > 0 else -1
        right = abs(values[i + 1]) if i < samples - 1 else -1
        if abs(values[i]) < left or abs(values[i]) < right:
            continue
        if i in (0, samples - 1):
            found.append(grid[i])
            continue
        lo, hi = grid[i - 1], grid[i + 1]
        golden = (mp.sqrt(5) - 1) / 2
        for _ in range(80):
            x1 = hi - golden * (hi - lo)
            x2 = lo + golden * (hi - lo)
            if abs(error(x1)) > abs(error(x2)):
                hi = x2
            else:
                lo = x1
        found.append((lo + hi) / 2)
    return found


def alternating(points, error, size):
    """The exchange step: of each run of extrema with one sign keep the largest, then drop the
    smaller end until size points remain."""
    kept = []
    for z in points:
        e = error(z)
        if kept and (error(kept[-1]) > 0) == (e > 0):
            if abs(e) > abs(error(kept[-1])):
                kept[-1] = z
        else:
            kept.append(z)
    while len(kept) > size:
        if abs(error(kept[0])) < abs(error(kept[-1])):
            kept.pop(0)
        else:
            kept.pop()
    return kept


def remez(f, a, b, m, n=0, p0=None, weight=None, squared=False, samples=1000, rounds=40):
    """Minimax P (degree m) / Q (degree n, Q (0) = 1) for f on [a, b], weighted by weight
    (relative error by default), with the constant term of P fixed to p0 unless it is None
    (then the error vanishes at 0). With squared, P and Q are in z = u^2 while the error is
    searched over u in [a, b], which spreads the first points as the extrema of an odd fit
    in u will lie. Returns the coefficients, lowest order first, and the error."""
    if weight is None:
        weight = lambda z, f=f: 1 / f(z)
    power = 2 if squared else 1
    if squared:
        f = lambda u, f=f: f(u * u)
        weight = lambda u, weight=weight: weight(u * u)
    size = m + n + 2 - (0 if p0 is None else 1)
    # Chebyshev extrema to start from, for a fit in u^2 those of the even extension to
    # [-b, b]. A fixed constant term pins the error to 0 at 0: there one point more is
    # spread and the one nearest 0 dropped.
    spread = size if p0 is None else size + 1
    if squared:
        points = sorted(b * mp.cospi(mpf(i) / (2 * spread - 2)) for i in range(spread))
    else:
        points = [a + (b - a) * (1 - mp.cos(mp.pi * i / (spread - 1))) / 2 for i in range(spread)]
    if p0 is not None:
        points.remove(min(points, key=abs))
    q = [mpf(1)] + [mpf(0)] * n
    for _ in range(rounds):
        # A rational fit is linear in its coefficients only for a known Q in the error term:
        # solve again with each new Q until the levelled error settles.
        previous = None
        for _ in range(30 if n else 1):
            p, q, e = solve_reference(f, weight, points, m, n, p0, q, power)
            if previous is not None and abs(e - previous) <= abs(e) * mpf(10) ** -30:
                break
            previous = e
        error = lambda u: weight(u) * (f(u) - evaluate(p, u ** power) / evaluate(q, u ** power))
        extrema = local_extrema(error, a, b, samples)
        worst = max(abs(error(z)) for z in extrema)
        if len(extrema) < size:
            raise RuntimeError("the error does not alternate: try other degrees")
        points = alternating(extrema, error, size)
        if worst - abs(e) <= worst * mpf(10) ** -12:
            return p, q, worst
    raise RuntimeError("no convergence")


def as_cpp(name, coefficients):
    values = ", ".join(repr(float(c)) for c in coefficients)
    return f"inline constexpr double {name}[] {{ {values} }};"


def tanh_over_x(z):
    return mpf(1) if z == 0 else mp.tanh(mp.sqrt(z)) / mp.sqrt(z)


def tan_over_x(z):
    return mpf(1) if z == 0 else mp.tan(mp.sqrt(z)) / mp.sqrt(z)


def atan_over_x(z):
    return mpf(1) if z == 0 else mp.atan(mp.sqrt(z)) / mp.sqrt(z)


def log2_ratio_over_s(t):
    # log2((1 + s) / (1 - s)) / s for s = sqrt t
    if t == 0:
        return 2 / mp.log(2)
    s = mp.sqrt(t)
    return 2 * mp.atanh(s) / (s * mp.log(2))


# The degrees and ranges the header uses.
EXP2_DEGREE = 10
LOG2_DEGREE = 6
TAN_DEGREES = (3, 4)
TAN_LIMIT_SQUARED = 2
ATAN_DEGREE = 7
TANH_DEGREES = (7, 7)
TANH_LIMIT = 14.5


def main():
    # 2^f on [-1/2, 1/2]; the constant term 1 keeps integer powers exact.
    p, _, e = remez(lambda f: mp.power(2, f), mpf(-0.5), mpf(0.5), EXP2_DEGREE, p0=mpf(1))
    print(f"// 2^f, degree {EXP2_DEGREE}, relative error {float(e):.2g}")
    print(as_cpp("kExp2", p))

    # log2((1 + s) / (1 - s)) / s in s^2 for |s| <= 3 - 2 sqrt 2, where a mantissa in
    # [sqrt 0.5, sqrt 2) puts s = (m - 1) / (m + 1).
    s_max = 3 - 2 * mp.sqrt(2)
    p, _, e = remez(log2_ratio_over_s, mpf(0), s_max, LOG2_DEGREE, squared=True)
    print(f"// log2 ((1 + s) / (1 - s)) / s in s^2, degree {LOG2_DEGREE}, relative error {float(e):.2g}")
    print(as_cpp("kLog2", p))

    # The odd functions as x · P(x^2) / Q(x^2) with P(0) = 1, exact to first order at 0.
    p, q, e = remez(tan_over_x, mpf(0), mp.sqrt(TAN_LIMIT_SQUARED), *TAN_DEGREES, p0=mpf(1), squared=True)
    print(f"// tan (x) / x in x^2 <= {TAN_LIMIT_SQUARED}, degrees {TAN_DEGREES}, relative error {float(e):.2g}")
    print(as_cpp("kTanP", p))
    print(as_cpp("kTanQ", q))

    p, _, e = remez(atan_over_x, mpf(0), mp.tan(mp.pi / 8), ATAN_DEGREE, p0=mpf(1), squared=True)
    print(f"// atan (x) / x in x^2 for |x| <= tan (pi/8), degree {ATAN_DEGREE}, relative error {float(e):.2g}")
    print(as_cpp("kAtan", p))

    # The error relative to tanh bounds its absolute error too; beyond the limit the input is
    # held, which costs 1 - tanh(limit).
    p, q, e = remez(tanh_over_x, mpf(0), mpf(TANH_LIMIT), *TANH_DEGREES, p0=mpf(1), squared=True)
    print(f"// tanh (x) / x in x^2 for |x| <= {TANH_LIMIT}, degrees {TANH_DEGREES}, relative error {float(e):.2g};"
           f" 1 - tanh ({TANH_LIMIT}) = {float(1 - mp.tanh(TANH_LIMIT)):.2g}")
    print(as_cpp("kTanhP", p))
    print(as_cpp("kTanhQ", q))


if __name__ == "__main__":
    main()
