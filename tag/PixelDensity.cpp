/*
 * Takes a pixel density out of a file name and divides a drawn size by it without floating point.
 * DensityOfName keeps the number as digits and a count of fraction digits; CssPixels turns these
 * and the drawn size into BigNumbers and searches for the rounded quotient. The limits
 * DensityOfName puts on both counts keep Scaled's buffer large enough, so a density built
 * elsewhere must hold to them too.
 */
#include "PixelDensity.h"

#include <cwchar>

namespace {

// A non-negative integer as base-10^9 limbs, lowest first, in a fixed array
// (no allocation): just what the quotient's search needs, from decimal
// digits, times a number below 2^32, plus, compare. 40 limbs hold 2^32
// times twice a density of 255 digits with the drawn size's 10 digits.
class BigNumber {
public:
    explicit BigNumber(std::string_view digits)
    {
        // Cuts groups of nine from the right, so "1234567890123" becomes the limbs 567890123 and
        // 1234.
        for (size_t end = digits.size(); end > 0 && count < maxLimbs;) {
            const size_t start = end >= 9 ? end - 9 : 0;
            uint32_t limb = 0;
            for (size_t i = start; i < end; ++i)
                limb = limb * 10 + uint32_t(digits[i] - '0');
            limbs[count++] = limb;
            end = start;
        }
        Trim();
    }

    BigNumber Times(uint64_t factor) const
    {
        BigNumber product(*this);
        uint64_t carry = 0;
        for (size_t i = 0; i < product.count; ++i) {
            const uint64_t value = uint64_t(product.limbs[i]) * factor + carry;
            product.limbs[i] = uint32_t(value % base);
            carry = value / base;
        }
        // With a factor near 2^32 the carry can exceed one limb, hence a loop.
        for (; carry > 0 && product.count < maxLimbs; carry /= base)
            product.limbs[product.count++] = uint32_t(carry % base);
        product.Trim();
        return product;
    }

    BigNumber Plus(const BigNumber& other) const
    {
        BigNumber sum(*this);
        uint64_t carry = 0;
        size_t i = 0;
        for (; i < other.count || (carry > 0 && i < maxLimbs); ++i) {
            const uint64_t value = uint64_t(i < sum.count ? sum.limbs[i] : 0) + (i < other.count ? other.limbs[i] : 0) + carry;
            sum.limbs[i] = uint32_t(value % base);
            carry = value / base;
        }
        if (i > sum.count)
            sum.count = i;
        return sum;
    }

    bool NotAbove(const BigNumber& other) const
    {
        // Comparing counts first is right only while no number keeps a zero top limb, which is why
        // the constructor and Times trim.
        if (count != other.count)
            return count < other.count;
        for (size_t i = count; i > 0; --i)
            if (limbs[i - 1] != other.limbs[i - 1])
                return limbs[i - 1] < other.limbs[i - 1];
        return true;
    }

private:
    static constexpr uint64_t base = 1000000000;
    static constexpr size_t maxLimbs = 40;

    BigNumber() = default;

    void Trim()
    {
        while (count > 0 && limbs[count - 1] == 0)
            --count;
    }

    uint32_t limbs[maxLimbs] = {};
    size_t count = 0;
};

// drawn's decimal digits and then zeros zeros: drawn times 10^zeros.
BigNumber Scaled(int32_t drawn, size_t zeros)
{
    char digits[10 + PixelDensity::maxDigits];
    size_t length = 0;
    char reversed[10];
    size_t reversedLength = 0;
    // The second condition makes a drawn size of 0 give the digit "0".
    for (uint32_t rest = uint32_t(drawn); rest > 0 || reversedLength == 0; rest /= 10)
        reversed[reversedLength++] = char('0' + rest % 10);
    while (reversedLength > 0)
        digits[length++] = reversed[--reversedLength];
    for (size_t i = 0; i < zeros; ++i)
        digits[length++] = '0';
    return BigNumber(std::string_view(digits, length));
}

template <typename Unit>
bool IsDigit(Unit unit)
{
    return unit >= Unit('0') && unit <= Unit('9');
}

}  // namespace

template <typename Unit>
PixelDensity DensityOfName(std::basic_string_view<Unit> name)
{
    const size_t dot = name.rfind(Unit('.'));
    const std::basic_string_view<Unit> stem = dot == name.npos ? name : name.substr(0, dot);
    if (stem.size() < 3 || (stem.back() != Unit('x') && stem.back() != Unit('X')))
        return {};
    const size_t at = stem.rfind(Unit('@'));
    if (at == stem.npos)
        return {};
    const std::basic_string_view<Unit> number = stem.substr(at + 1, stem.size() - at - 2);
    PixelDensity density;
    bool point = false;
    for (Unit unit : number) {
        if (unit == Unit('.') && !point) {
            point = true;
        } else if (IsDigit(unit)) {
            if (point)
                ++density.fractionDigits;
            // Leading zeros are dropped but still count as fraction digits: 0.05 becomes {"5", 2}.
            if (density.digitCount > 0 || unit != Unit('0')) {
                if (density.digitCount == PixelDensity::maxDigits)
                    return {};
                density.digits[density.digitCount++] = char(unit);
            }
        } else {
            return {};
        }
    }
    if (density.digitCount == 0 || density.fractionDigits > PixelDensity::maxDigits)  // no digits, or 0
        return {};
    return density;
}

int32_t CssPixels(int32_t drawn, const PixelDensity& density)
{
    if (!density.Found() || drawn < 0)
        return drawn;
    // drawn / (digits / 10^k), rounded half up: the largest q with
    // 2 * digits * q <= 2 * drawn * 10^k + digits, found bit by bit.
    const BigNumber divisor(density.Digits());
    // Doubling both sides keeps the half an integer. For 5 at density 2 the bound is 2 * 5 + 2 =
    // 12 and twice the divisor 4, so 2.5 rounds to 3.
    const BigNumber bound = Scaled(drawn, density.fractionDigits).Times(2).Plus(divisor);
    const BigNumber twiceDivisor = divisor.Times(2);
    uint64_t quotient = 0;
    // Bit 31 is tried too, so that a quotient too large for int32_t shows up as one above
    // 0x7FFFFFFF instead of wrapping.
    for (int bit = 31; bit >= 0; --bit) {
        const uint64_t tried = quotient | (uint64_t(1) << bit);
        if (twiceDivisor.Times(tried).NotAbove(bound))
            quotient = tried;
    }
    if (quotient > 0x7FFFFFFF)
        return -1;
    // A drawn size of 0 also becomes 1 here, though without a density it stays 0.
    return quotient < 1 ? 1 : int32_t(quotient);
}

#define PINDLE_PIXEL_DENSITY_FOR(Unit) template PixelDensity DensityOfName<Unit>(std::basic_string_view<Unit>);
// The template's body is visible only in this file, so other files can link only to the unit types
// instantiated here.
PINDLE_PIXEL_DENSITY_FOR(char)
PINDLE_PIXEL_DENSITY_FOR(char16_t)
#if WCHAR_MAX == 0xFFFF
PINDLE_PIXEL_DENSITY_FOR(wchar_t)
#endif
