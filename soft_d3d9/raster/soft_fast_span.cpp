#include "soft_fast_span.h"

#include <cstring>

#include "soft_color.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

std::uint32_t Load32(const std::uint8_t* At) {
    std::uint32_t value;
    std::memcpy(&value, At, 4);
    return value;
}

void Store32(std::uint8_t* At, std::uint32_t Value) {
    std::memcpy(At, &Value, 4);
}

// One pixel, as the general path computes it: texel x colour, then the blend.
std::uint32_t Shade(const TSoftFastSpan& Span, std::uint32_t Texel, std::uint32_t Dest) {
    const std::uint32_t t = Texel | Span.TexAlphaOr;
    std::uint32_t src = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int c = static_cast<int>((t >> shift) & 0xFF);
        const int d = static_cast<int>((Span.Color >> shift) & 0xFF);
        src |= static_cast<std::uint32_t>(SoftDiv255(c * d)) << shift;
    }
    if (!Span.Blend) {
        return src | Span.TargetAlphaOr;
    }
    const int a = static_cast<int>(src >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int s = static_cast<int>((src >> shift) & 0xFF);
        const int d = static_cast<int>((Dest >> shift) & 0xFF);
        const int blended = SoftBlendProduct(s, a) + SoftBlendProduct(d, 255 - a);
        out |= static_cast<std::uint32_t>(blended > 255 ? 255 : blended) << shift;
    }
    return out | Span.TargetAlphaOr;
}

#if defined(__SSE2__)

// round(x / 255) in each 16-bit lane for x <= 65025: ((x + 128) * 257) >> 16, which is the
// (y + (y >> 8)) >> 8 of soft_color.h in two instructions.
__m128i Div255x8(__m128i X) {
    return _mm_mulhi_epu16(_mm_add_epi16(X, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// SoftBlendProduct of x and y in each 16-bit lane, given X257 = x * 257 (the byte doubled into
// its lane) and Y2 = 2y: (x*y + ((x*y) >> 8) + 128) >> 8 is floor((257xy + 32768) / 65536),
// which is floor(514xy / 65536) halved and rounded up; one multiply and one average.
__m128i BlendProductx8(__m128i X257, __m128i Y2) {
    return _mm_avg_epu16(_mm_mulhi_epu16(X257, Y2), _mm_setzero_si128());
}

// The same arithmetic as Shade for four pixels.
class TShade4 {
  public:
    explicit TShade4(const TSoftFastSpan& Span)
        : TexAlphaOr_(_mm_set1_epi32(static_cast<int>(Span.TexAlphaOr))),
          TargetAlphaOr_(_mm_set1_epi32(static_cast<int>(Span.TargetAlphaOr))),
          Color_(
              _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(Span.Color)), _mm_setzero_si128())),
          White_(Span.Color == 0xFFFFFFFFu),
          Blend_(Span.Blend) {}

    void operator()(__m128i Texels, std::uint8_t* Target) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i t = _mm_or_si128(Texels, TexAlphaOr_);
        __m128i lo = _mm_unpacklo_epi8(t, zero);
        __m128i hi = _mm_unpackhi_epi8(t, zero);
        __m128i src = t;
        if (!White_) {  // x * 255 / 255 rounds back to x: white changes nothing
            lo = Div255x8(_mm_mullo_epi16(lo, Color_));
            hi = Div255x8(_mm_mullo_epi16(hi, Color_));
            src = _mm_packus_epi16(lo, hi);
        }
        if (Blend_) {
            // All four opaque: the source replaces the target; all clear: the target stays.
            const int alpha = 0x8888;
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(src, _mm_set1_epi8(-1))) & alpha;
            const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(src, zero)) & alpha;
            if (opaque != alpha) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Target));
                src = clear == alpha
                          ? d
                          : _mm_packus_epi16(
                                Blend(lo, _mm_unpacklo_epi8(src, src), _mm_unpacklo_epi8(d, d)),
                                Blend(hi, _mm_unpackhi_epi8(src, src), _mm_unpackhi_epi8(d, d)));
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Target), _mm_or_si128(src, TargetAlphaOr_));
    }

  private:
    // Two pixels: S the source channels in 16-bit lanes, S257 and D257 the source's and the
    // target's bytes doubled into theirs.
    static __m128i Blend(__m128i S, __m128i S257, __m128i D257) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(S, 0xFF), 0xFF);
        const __m128i alpha2 = _mm_add_epi16(alpha, alpha);
        const __m128i inverse2 = _mm_sub_epi16(_mm_set1_epi16(510), alpha2);
        // At most 510 in a lane: the pack to bytes saturates it at 255.
        return _mm_add_epi16(BlendProductx8(S257, alpha2), BlendProductx8(D257, inverse2));
    }

    __m128i TexAlphaOr_;
    __m128i TargetAlphaOr_;
    __m128i Color_;
    bool White_;
    bool Blend_;
};

#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PIKORA_SOFT_AVX2 1

// Eight pixels at a time on processors with AVX2, chosen at run time; the same arithmetic
// again, in each 128-bit half.
__attribute__((target("avx2"))) __m256i Div255x16(__m256i X) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(X, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) __m256i BlendProductx16(__m256i X257, __m256i Y2) {
    return _mm256_avg_epu16(_mm256_mulhi_epu16(X257, Y2), _mm256_setzero_si256());
}

// The source's side of eight pixels, which depends on the texels alone: the pixels after the
// colour, whether all are opaque or all clear, and for the blend, in 16-bit lanes (four pixels a
// half), the source's product with its alpha and twice the alpha's complement.
struct TSourceSide {
    __m256i Texels{};
    __m256i Pixels{};
    bool Opaque = false;
    bool Clear = false;
    __m256i ProductLo{}, ProductHi{};
    __m256i Inverse2Lo{}, Inverse2Hi{};
};

__attribute__((target("avx2"), always_inline)) inline void BlendTerms(__m256i S, __m256i S257,
                                                                      __m256i& Product,
                                                                      __m256i& Inverse2) {
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(S, 0xFF), 0xFF);
    const __m256i alpha2 = _mm256_add_epi16(alpha, alpha);
    Inverse2 = _mm256_sub_epi16(_mm256_set1_epi16(510), alpha2);
    Product = BlendProductx16(S257, alpha2);
}

// Whether all eight pixels have the alpha of Value (in every byte).
__attribute__((target("avx2"), always_inline)) inline bool EightAlphasAre(__m256i Pixels,
                                                                          __m256i Value) {
    const unsigned alpha = 0x88888888u;
    return (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Pixels, Value))) &
            alpha) == alpha;
}

// Draws the whole span, eight pixels at a time and the last few under a mask.
__attribute__((target("avx2"))) void DrawEights(const TSoftFastSpan& Span, std::uint8_t* Target,
                                                int Count, TSoftTexelCoord S, TSoftTexelCoord T,
                                                TSoftTexelCoord DSDX, TSoftTexelCoord DTDX) {
    constexpr TSoftTexelCoord One = TSoftTexelCoord{1} << SoftTexelFractionBits;
    constexpr int Ahead = 512;  // bytes
    const __m256i zero = _mm256_setzero_si256();
    const __m256i texAlphaOr = _mm256_set1_epi32(static_cast<int>(Span.TexAlphaOr));
    const __m256i targetAlphaOr = _mm256_set1_epi32(static_cast<int>(Span.TargetAlphaOr));
    const __m256i color =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(Span.Color)), zero);
    const bool white = Span.Color == 0xFFFFFFFFu;
    const bool contiguous = DSDX == One && DTDX == 0;
    // White leaves the texels as they are, and opaque ones replace the target: a plain copy
    // (checked a group at a time where the texture has alpha).
    const bool copies = white && (!Span.Blend || Span.TexAlphaOr == 0xFF000000u);
    const std::uint8_t* source = Span.TexBits + (T >> SoftTexelFractionBits) * Span.TexPitch +
                                 (S >> SoftTexelFractionBits) * 4;

    const auto sourceSide = [&](__m256i Texels, TSourceSide & Side)
        __attribute__((target("avx2"))) {
        Side.Texels = Texels;
        const __m256i t = _mm256_or_si256(Texels, texAlphaOr);
        __m256i lo = _mm256_unpacklo_epi8(t, zero);
        __m256i hi = _mm256_unpackhi_epi8(t, zero);
        __m256i src = t;
        if (!white) {  // x * 255 / 255 rounds back to x: white changes nothing
            lo = Div255x16(_mm256_mullo_epi16(lo, color));
            hi = Div255x16(_mm256_mullo_epi16(hi, color));
            src = _mm256_packus_epi16(lo, hi);
        }
        Side.Pixels = _mm256_or_si256(src, targetAlphaOr);
        Side.Opaque = EightAlphasAre(src, _mm256_set1_epi8(-1));
        Side.Clear = EightAlphasAre(src, zero);
        if (Span.Blend && !Side.Opaque && !Side.Clear) {
            BlendTerms(lo, _mm256_unpacklo_epi8(src, src), Side.ProductLo, Side.Inverse2Lo);
            BlendTerms(hi, _mm256_unpackhi_epi8(src, src), Side.ProductHi, Side.Inverse2Hi);
        }
    };
    // A picture of one colour, or a run of clear texels, repeats the same eight texels: their
    // side is worked out once.
    TSourceSide side;
    sourceSide(_mm256_set1_epi32(-1), side);

    // Pixels x .. x + 7 of the span, of which the first Valid are drawn.
    const auto eight = [&](int X, int Valid) __attribute__((target("avx2"), always_inline)) {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(Valid), lanes);
        std::uint8_t* at = Target + static_cast<std::ptrdiff_t>(X) * 4;
        const auto store = [&](__m256i Pixels) __attribute__((target("avx2"), always_inline)) {
            if (Valid == 8) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), Pixels);
            } else {
                _mm256_maskstore_epi32(reinterpret_cast<int*>(at), mask, Pixels);
            }
        };
        __m256i t;
        if (contiguous) {
            const std::uint8_t* from = source + static_cast<std::ptrdiff_t>(X) * 4;
            t = Valid == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from))
                           : _mm256_maskload_epi32(reinterpret_cast<const int*>(from), mask);
        } else {
            std::uint32_t texels[8] = {};
            for (int i = 0; i < Valid; ++i) {
                texels[i] = Load32(Span.TexBits + (T >> SoftTexelFractionBits) * Span.TexPitch +
                                   (S >> SoftTexelFractionBits) * 4);
                S += DSDX;
                T += DTDX;
            }
            t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels));
        }
        if (copies ||
            (white && EightAlphasAre(_mm256_or_si256(t, texAlphaOr), _mm256_set1_epi8(-1)))) {
            store(_mm256_or_si256(t, _mm256_or_si256(texAlphaOr, targetAlphaOr)));
            return;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(t, side.Texels)) != -1) {
            sourceSide(t, side);
        }
        // All eight opaque: the source replaces the target; all clear: the target stays.
        if (!Span.Blend || side.Opaque) {
            store(side.Pixels);
            return;
        }
        const __m256i d = Valid == 8
                              ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))
                              : _mm256_maskload_epi32(reinterpret_cast<const int*>(at), mask);
        if (side.Clear) {
            store(_mm256_or_si256(d, targetAlphaOr));
            return;
        }
        // At most 510 in a lane: the pack to bytes saturates it at 255.
        const __m256i lo = _mm256_add_epi16(
            side.ProductLo, BlendProductx16(_mm256_unpacklo_epi8(d, d), side.Inverse2Lo));
        const __m256i hi = _mm256_add_epi16(
            side.ProductHi, BlendProductx16(_mm256_unpackhi_epi8(d, d), side.Inverse2Hi));
        store(_mm256_or_si256(_mm256_packus_epi16(lo, hi), targetAlphaOr));
    };

    if (contiguous) {
        // The row's first lines, which the asks inside the loop come too late for: a frame
        // that changed only a band draws spans a few hundred pixels long, from memory that the
        // sleep between frames has left cold.
        const int head = Count * 4 < Ahead ? Count * 4 : Ahead;
        for (int offset = 0; offset < head; offset += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(source) + offset, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(Target) + offset, _MM_HINT_T0);
        }
    }
    int x = 0;
    if (contiguous) {
        // Spans start anew every row; asking ahead, a line at a time, keeps both streams
        // coming, and the texels below are most likely the next row's.
        for (; x + 16 <= Count; x += 16) {
            const char* from = reinterpret_cast<const char*>(source) + std::ptrdiff_t{x} * 4;
            const char* at = reinterpret_cast<const char*>(Target) + std::ptrdiff_t{x} * 4;
            _mm_prefetch(from + Ahead, _MM_HINT_T0);
            _mm_prefetch(at + Ahead, _MM_HINT_T0);
            _mm_prefetch(from + Span.TexPitch, _MM_HINT_T0);
            eight(x, 8);
            eight(x + 8, 8);
        }
    }
    for (; x + 8 <= Count; x += 8) {
        eight(x, 8);
    }
    if (x < Count) {
        eight(x, Count - x);
    }
}

#endif

}  // namespace

bool SoftFastSpanInside(const TSoftFastSpan& Span, int Count, TSoftTexelCoord S, TSoftTexelCoord T,
                        TSoftTexelCoord DSDX, TSoftTexelCoord DTDX) {
    const TSoftTexelCoord last = Count - 1;
    const std::int64_t s0 = S >> SoftTexelFractionBits;
    const std::int64_t s1 = (S + last * DSDX) >> SoftTexelFractionBits;
    const std::int64_t t0 = T >> SoftTexelFractionBits;
    const std::int64_t t1 = (T + last * DTDX) >> SoftTexelFractionBits;
    const auto inside = [](std::int64_t Value, std::uint32_t Size) {
        return Value >= 0 && Value < static_cast<std::int64_t>(Size);
    };
    return inside(s0, Span.TexWidth) && inside(s1, Span.TexWidth) && inside(t0, Span.TexHeight) &&
           inside(t1, Span.TexHeight);
}

void SoftDrawFastSpan(const TSoftFastSpan& Span, std::uint8_t* Target, int Count, TSoftTexelCoord S,
                      TSoftTexelCoord T, TSoftTexelCoord DSDX, TSoftTexelCoord DTDX) {
    constexpr TSoftTexelCoord One = TSoftTexelCoord{1} << SoftTexelFractionBits;
    int x = 0;
    auto texel = [&](TSoftTexelCoord SS, TSoftTexelCoord TT) {
        return Span.TexBits + (TT >> SoftTexelFractionBits) * Span.TexPitch +
               (SS >> SoftTexelFractionBits) * 4;
    };
#if defined(PIKORA_SOFT_AVX2)
    if (Span.Wide && __builtin_cpu_supports("avx2")) {
        DrawEights(Span, Target, Count, S, T, DSDX, DTDX);
        return;
    }
#endif
#if defined(__SSE2__)
    const TShade4 shade4(Span);
    if (DSDX == One && DTDX == 0) {
        // A picture drawn at its own size: one row of texels read straight through.
        const std::uint8_t* source = texel(S, T);
        int done = 0;
        for (; x + 4 <= Count; x += 4, done += 4) {
            shade4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(
                       source + static_cast<std::ptrdiff_t>(done) * 4)),
                   Target + static_cast<std::ptrdiff_t>(x) * 4);
        }
        S += done * One;
    } else {
        for (; x + 4 <= Count; x += 4) {
            std::uint32_t texels[4];
            for (std::uint32_t& value : texels) {
                value = Load32(texel(S, T));
                S += DSDX;
                T += DTDX;
            }
            shade4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texels)),
                   Target + static_cast<std::ptrdiff_t>(x) * 4);
        }
    }
#endif
    for (; x < Count; ++x) {
        std::uint8_t* at = Target + static_cast<std::ptrdiff_t>(x) * 4;
        Store32(at, Shade(Span, Load32(texel(S, T)), Load32(at)));
        S += DSDX;
        T += DTDX;
    }
}
