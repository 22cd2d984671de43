"""Exact model of the calculator's numeric core, for producing test tables.

Every value is an 80-bit x87 extended number: sign, 15-bit biased exponent
(bias 16383) and a 64-bit significand with an explicit integer bit.  The
model keeps each value as a sign and an exact fractions.Fraction magnitude and
rounds every arithmetic step exactly as the floating-point unit does with the
control word 0x1332:

* round to nearest, ties to even, to a 64-bit significand;
* gradual underflow (masked): results below 2^-16382 are rounded to a
  multiple of 2^-16445, the smallest subnormal, or to a signed zero;
* overflow (unmasked): a result that, rounded with an unbounded exponent,
  exceeds the largest finite value (2^64 - 1) * 2^16320 raises FloatOverflow;
* division of a non-zero finite value by zero raises FloatZeroDivide;
* inf * 0, inf - inf, 0 / 0 and inf / inf raise FloatInvalid.

On top of the arithmetic the module models the core operations:

* read_value(text)            the value reader (prefix letters, decimal comma,
                              number-text grammar with its error positions,
                              digit accumulation and power-of-ten scaling);
* format_fixed(x, decimals)   the fixed-point number text;
* inductive(f, x), capacitive(f, x)
                              XL = (2pi * x) * f and XC = 1 / ((2pi * x) * f);
* multiplier_text(r, index)   the result text in the display unit.

Only the Python standard library is used.  Nothing here uses binary floats:
all values are exact rationals, so the results do not depend on the host.
"""

from fractions import Fraction

# ---------------------------------------------------------------------------
# The 80-bit format
# ---------------------------------------------------------------------------

EXPONENT_BIAS = 16383
SIGNIFICAND_BITS = 64
INTEGER_BIT = 1 << 63
SIGN_BIT = 0x8000
EXPONENT_MASK = 0x7FFF
MIN_NORMAL_EXPONENT = 1 - EXPONENT_BIAS                                # -16382
MIN_QUANTUM_EXPONENT = MIN_NORMAL_EXPONENT - (SIGNIFICAND_BITS - 1)    # -16445
MAX_SIGNIFICAND = (1 << SIGNIFICAND_BITS) - 1
MAX_FINITE_MAGNITUDE = Fraction(
    MAX_SIGNIFICAND << (EXPONENT_BIAS - (SIGNIFICAND_BITS - 1)))


class FloatFault(Exception):
    """An unmasked floating-point exception."""
    code = 0


class FloatOverflow(FloatFault):
    code = 1


class FloatZeroDivide(FloatFault):
    code = 2


class FloatInvalid(FloatFault):
    code = 3


def _pow2(n):
    return Fraction(1 << n) if n >= 0 else Fraction(1, 1 << -n)


def floor_log2(q):
    """The integer e with 2^e <= q < 2^(e+1), for a Fraction q > 0."""
    n, d = q.numerator, q.denominator
    e = n.bit_length() - d.bit_length()
    if e >= 0:
        if n < (d << e):
            e -= 1
    elif (n << -e) < d:
        e -= 1
    return e


def floor_log10(q):
    """The integer e with 10^e <= q < 10^(e+1), for a Fraction q > 0."""
    # 0.30103 is close enough for a first guess; the loops fix it exactly.
    e = (floor_log2(q) * 30103) // 100000
    while Fraction(10) ** e > q:
        e -= 1
    while Fraction(10) ** (e + 1) <= q:
        e += 1
    return e


def _round_magnitude(q):
    """q > 0 rounded to the extended grid, exponent unbounded above."""
    e = floor_log2(q)
    quantum = max(e, MIN_NORMAL_EXPONENT) - (SIGNIFICAND_BITS - 1)
    if quantum >= 0:
        num, den = q.numerator, q.denominator << quantum
    else:
        num, den = q.numerator << -quantum, q.denominator
    i, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and (i & 1)):
        i += 1
    return Fraction(i) * _pow2(quantum)


class Ext:
    """One extended value: a sign and an exact magnitude, or an infinity."""

    __slots__ = ("neg", "mag")

    def __init__(self, neg, mag):
        # mag is a Fraction on the extended grid, or None for infinity.
        self.neg = bool(neg)
        self.mag = mag

    # -- construction -------------------------------------------------------
    @classmethod
    def from_bits(cls, sexp, sig):
        neg = bool(sexp & SIGN_BIT)
        bexp = sexp & EXPONENT_MASK
        if bexp == EXPONENT_MASK:
            if sig != INTEGER_BIT:
                raise ValueError("not-a-number encodings are not modelled")
            return cls(neg, None)
        if bexp == 0:
            return cls(neg, Fraction(sig) * _pow2(MIN_QUANTUM_EXPONENT))
        if not sig & INTEGER_BIT:
            raise ValueError("unnormal encodings are not modelled")
        return cls(neg, Fraction(sig) * _pow2(bexp - EXPONENT_BIAS - 63))

    @classmethod
    def from_key(cls, neg, key):
        """Inverse of key(): the magnitudes in order, 0 first."""
        if key < 0 or key > EXPONENT_MASK << 63:
            raise ValueError("no extended value has the key %d" % key)
        bexp, low = key >> 63, key & (INTEGER_BIT - 1)
        sig = low if bexp == 0 else low | INTEGER_BIT
        if bexp == EXPONENT_MASK:
            sig = INTEGER_BIT
        return cls.from_bits((SIGN_BIT if neg else 0) | bexp, sig)

    # -- queries ------------------------------------------------------------
    @property
    def is_inf(self):
        return self.mag is None

    @property
    def is_zero(self):
        return self.mag is not None and self.mag == 0

    def bits(self):
        """(sign and biased exponent as a 16-bit word, 64-bit significand)."""
        sign = SIGN_BIT if self.neg else 0
        if self.mag is None:
            return sign | EXPONENT_MASK, INTEGER_BIT
        if self.mag == 0:
            return sign, 0
        e = floor_log2(self.mag)
        if e < MIN_NORMAL_EXPONENT:
            sig = self.mag / _pow2(MIN_QUANTUM_EXPONENT)
            bexp = 0
        else:
            sig = self.mag / _pow2(e - 63)
            bexp = e + EXPONENT_BIAS
        assert sig.denominator == 1 and sig.numerator <= MAX_SIGNIFICAND
        assert bexp < EXPONENT_MASK
        return sign | bexp, sig.numerator

    def key(self):
        """An integer that orders the magnitudes; neighbours differ by 1."""
        sexp, sig = self.bits()
        return ((sexp & EXPONENT_MASK) << 63) | (sig & (INTEGER_BIT - 1))

    def exact(self):
        if self.mag is None:
            raise ValueError("infinity has no exact rational value")
        return -self.mag if self.neg else self.mag

    def next_up(self, steps=1):
        """The magnitude `steps` grid points further from zero (same sign)."""
        return Ext.from_key(self.neg, self.key() + steps)

    def __neg__(self):
        return Ext(not self.neg, self.mag)

    def __abs__(self):
        return Ext(False, self.mag)

    def __eq__(self, other):
        return (isinstance(other, Ext) and self.neg == other.neg
                and self.mag == other.mag)

    def __hash__(self):
        return hash((self.neg, self.mag))

    def __repr__(self):
        sexp, sig = self.bits()
        return "Ext(0x%04X, 0x%016X = %s)" % (sexp, sig, to_decimal(self))


def rounded(neg, q):
    """The extended value nearest to the exact signed magnitude (neg, q)."""
    if q == 0:
        return Ext(neg, Fraction(0))
    r = _round_magnitude(q)
    if r > MAX_FINITE_MAGNITUDE:
        raise FloatOverflow()
    return Ext(neg, r)


def nearest(q):
    """The extended value nearest to the rational q (may overflow)."""
    q = Fraction(q)
    return rounded(q < 0, abs(q))


ZERO = Ext(False, Fraction(0))
ONE = Ext(False, Fraction(1))
TEN = Ext(False, Fraction(10))
INFINITY = Ext(False, None)
MAX_FINITE = Ext(False, MAX_FINITE_MAGNITUDE)
MIN_SUBNORMAL = Ext(False, _pow2(MIN_QUANTUM_EXPONENT))
MIN_NORMAL = Ext(False, _pow2(MIN_NORMAL_EXPONENT))


def mul(a, b):
    neg = a.neg != b.neg
    if a.is_inf or b.is_inf:
        if a.is_zero or b.is_zero:
            raise FloatInvalid()
        return Ext(neg, None)
    return rounded(neg, a.mag * b.mag)


def div(a, b):
    neg = a.neg != b.neg
    if a.is_inf:
        if b.is_inf:
            raise FloatInvalid()
        return Ext(neg, None)            # inf / 0 is inf without a fault
    if b.is_inf:
        return Ext(neg, Fraction(0))
    if b.is_zero:
        if a.is_zero:
            raise FloatInvalid()
        raise FloatZeroDivide()
    return rounded(neg, a.mag / b.mag)


def add(a, b):
    if a.is_inf or b.is_inf:
        if a.is_inf and b.is_inf and a.neg != b.neg:
            raise FloatInvalid()
        return a if a.is_inf else b
    s = a.exact() + b.exact()
    if s == 0:
        # An exact zero sum is -0 only when both addends are -0.
        return Ext(a.neg and b.neg and a.is_zero and b.is_zero, Fraction(0))
    return rounded(s < 0, abs(s))


# ---------------------------------------------------------------------------
# Powers of ten
# ---------------------------------------------------------------------------

_POWER_CACHE = {}


def power_of_ten(x):
    """P(x): the extended value nearest to 10^x."""
    if x not in _POWER_CACHE:
        _POWER_CACHE[x] = nearest(Fraction(10) ** x)
    return _POWER_CACHE[x]


def power_table_exponents():
    """The exponents of the three power-of-ten tables, in table order."""
    small = list(range(0, 32))
    middle = list(range(32, 481, 32))
    large = list(range(512, 4609, 512))
    return small, middle, large


def _split_power(n):
    """n >= 0 as the three table exponents n mod 32, 32 * ((n div 32) mod 16)
    and 512 * (n div 512), in the order in which they are applied; factors
    equal to 1 are left out since they change nothing."""
    parts = (n % 32, 32 * ((n // 32) % 16), 512 * (n // 512))
    return [p for p in parts if p]


def scale_by_power_of_ten(v, e):
    """v times 10^e with the table factors, each step rounded; |e| < 5120."""
    if e > 0:
        for p in _split_power(e):
            v = mul(v, power_of_ten(p))
    elif e < 0:
        for p in _split_power(-e):
            v = div(v, power_of_ten(p))
    return v


# ---------------------------------------------------------------------------
# Value reader
# ---------------------------------------------------------------------------

PREFIX_EXPONENTS = {
    ord("p"): -12, ord("n"): -9, ord("u"): -6, ord("m"): -3,
    ord("k"): 3, ord("K"): 3, ord("M"): 6, ord("G"): 9, ord("T"): 12,
}
# The order in which letters inside the text are looked for.
PREFIX_SEARCH_ORDER = b"pnumkKMGT"

# Beyond these effective exponents the result is infinity or zero outright.
INFINITE_EXPONENT = 5120


def prefix_factor(letter):
    """The scale factor of a prefix letter (a byte value)."""
    return power_of_ten(PREFIX_EXPONENTS[letter])


class NumberText:
    """The pieces of a well-formed number text."""
    __slots__ = ("negative", "digits", "fraction_digits", "exponent")

    def __init__(self, negative, digits, fraction_digits, exponent):
        self.negative = negative
        self.digits = digits                  # bytes: integer then fraction
        self.fraction_digits = fraction_digits
        self.exponent = exponent              # the written exponent, signed


def _is_digit(c):
    return 0x30 <= c <= 0x39


def scan_number_text(t):
    """Check the number-text grammar.  Returns (NumberText, 0) for a
    well-formed text or (None, position) with the 1-based position of the
    first character that does not fit, or len + 1 for a text that ends too
    early."""
    n = len(t)
    i = 0
    while i < n and t[i] == 0x20:
        i += 1
    negative = False
    if i < n and t[i] in b"+-":
        negative = t[i] == 0x2D
        i += 1
    if i == n:
        return None, n + 1
    start = i
    while i < n and _is_digit(t[i]):
        i += 1
    digits = t[start:i]
    fraction_digits = 0
    if i < n and t[i] == 0x2E:
        i += 1
        start = i
        while i < n and _is_digit(t[i]):
            i += 1
        digits += t[start:i]
        fraction_digits = i - start
    exponent = 0
    if i < n and t[i] in b"Ee":
        i += 1
        exponent_negative = False
        if i < n and t[i] in b"+-":
            exponent_negative = t[i] == 0x2D
            i += 1
        if i == n:
            return None, n + 1
        if not _is_digit(t[i]):
            return None, i + 1
        start = i
        while i < n and _is_digit(t[i]):
            i += 1
        exponent = int(t[start:i])
        if exponent_negative:
            exponent = -exponent
    if i < n:
        return None, i + 1
    return NumberText(negative, digits, fraction_digits, exponent), 0


def number_text_value(nt):
    """The value of a well-formed number text (may raise FloatOverflow)."""
    v = ZERO
    for c in nt.digits:
        v = add(mul(v, TEN), Ext(False, Fraction(c - 0x30)))
    e = nt.exponent - nt.fraction_digits
    if e >= INFINITE_EXPONENT:
        v = INFINITY
    elif e <= -INFINITE_EXPONENT:
        v = ZERO
    else:
        v = scale_by_power_of_ten(v, e)
    return -v if nt.negative else v


def prepare_text(text):
    """Prefix letter and decimal comma handling.  Returns (bytes reaching the
    number-text conversion, scale factor)."""
    t = bytearray(text)
    scale = ONE
    if t and t[-1] in PREFIX_EXPONENTS:
        scale = prefix_factor(t[-1])
        del t[-1]
    else:
        for letter in PREFIX_SEARCH_ORDER:
            i = t.find(letter)
            if i >= 0:
                t[i] = 0x2E
                scale = prefix_factor(letter)
    i = t.find(b",")
    if i >= 0:
        t[i] = 0x2E
    return bytes(t), scale


def read_value(text):
    """The value reader.  text: bytes.  Returns (value, rejected_at): for an
    unusable text (malformed, or of value zero) value is +0 and rejected_at
    the error position (0 for a well-formed zero); otherwise rejected_at is
    None.  Raises FloatOverflow for a number beyond the extended range."""
    t, scale = prepare_text(bytes(text))
    nt, position = scan_number_text(t)
    if nt is None:
        return ZERO, position
    v = number_text_value(nt)
    if v.is_zero:
        return ZERO, 0
    return mul(v, scale), None


# ---------------------------------------------------------------------------
# Fixed-point number text
# ---------------------------------------------------------------------------

EXPONENT_FORM_FROM_K = 36


def _round_half_even(q):
    i, r = divmod(q.numerator, q.denominator)
    if 2 * r > q.denominator or (2 * r == q.denominator and (i & 1)):
        i += 1
    return i


def decimal_scale(a):
    """(k, s) for a magnitude a >= 0 (an Ext): k = 0 and s = a below 10,
    otherwise s = a / 10^k with the table divisions, 1 <= s < 16."""
    if a.mag < 10:
        return 0, a
    e = floor_log2(a.mag)
    k = (e * 19728) >> 16
    s = a
    for p in _split_power(k):
        s = div(s, power_of_ten(p))
    if s.mag >= 16:
        s = div(s, TEN)
        k += 1
    return k, s


def reduced_digits(x):
    """(D, k): the reduced value of |x| is D * 10^(k - 17)."""
    k, s = decimal_scale(abs(x))
    d = _round_half_even(mul(s, power_of_ten(17)).mag)
    return d, k


def format_fixed(x, decimals):
    """The fixed-point number text of x with `decimals` decimals (>= 1)."""
    if x.is_inf:
        return "-Inf" if x.neg else "+Inf"
    d, k = reduced_digits(x)
    r = Fraction(d) * Fraction(10) ** (k - 17)
    if k >= EXPONENT_FORM_FROM_K:
        # Two significant digits, half up, and a four-digit exponent.
        e10 = floor_log10(r)
        unit = Fraction(10) ** (e10 - 1)
        t = int(r / unit + Fraction(1, 2))
        if t == 100:
            t = 10
            e10 += 1
        lead = "-" if x.neg else " "
        return "%s%d.%dE+%04d" % (lead, t // 10, t % 10, e10)
    scaled = r * 10 ** decimals
    q = int(scaled + Fraction(1, 2))        # half away from zero (r >= 0)
    integer_part, fraction_part = divmod(q, 10 ** decimals)
    sign = "-" if x.neg else ""
    return "%s%d.%0*d" % (sign, integer_part, decimals, fraction_part)


# ---------------------------------------------------------------------------
# Reactance and multiplier display
# ---------------------------------------------------------------------------

TWO_PI = Ext.from_bits(0x4001, 0xC90FDAA22168C235)


def inductive(f, x):
    """XL: (2pi * x) * f, each product rounded."""
    return mul(mul(TWO_PI, x), f)


def capacitive(f, x):
    """XC: 1 / ((2pi * x) * f), each step rounded."""
    return div(ONE, inductive(f, x))


UNIT_TABLE = {
    1: (Ext.from_bits(0x3FF5, 0x83126E978D4FDF3B), "mOhm"),
    2: (ONE, "Ohm"),
    3: (Ext(False, Fraction(1000)), "KOhm"),
    4: (Ext(False, Fraction(1000000)), "MOhm"),
}


def multiplier_text(reactance, index):
    """The result text for the multiplier box entry `index`, or None where
    the entry shows nothing ("[OFF]" and indices outside the unit table).
    Raises FloatOverflow when the quotient overflows."""
    if index not in UNIT_TABLE:
        return None
    divisor, unit = UNIT_TABLE[index]
    q = div(reactance, divisor)
    return format_fixed(q, 3) + " " + unit


# ---------------------------------------------------------------------------
# Decimal output for comments and checks
# ---------------------------------------------------------------------------

def significant_digits(q, n):
    """(digits, e10) with q ~= digits * 10^(e10 - n + 1), digits of n places,
    rounded half to even; q > 0 a Fraction."""
    e10 = floor_log10(q)
    digits = _round_half_even(q / Fraction(10) ** (e10 - n + 1))
    if digits == 10 ** n:
        digits //= 10
        e10 += 1
    return digits, e10


def to_decimal(x, n=21):
    """x as a decimal with n significant digits, e.g. -3.18e+01."""
    if x.is_inf:
        return "-inf" if x.neg else "+inf"
    sign = "-" if x.neg else ""
    if x.is_zero:
        return sign + "0"
    digits, e10 = significant_digits(x.mag, n)
    s = str(digits)
    return "%s%s.%se%+d" % (sign, s[0], s[1:], e10)
