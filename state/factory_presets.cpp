/*
 * Holds the factory presets as constant tables of parameter-index and value pairs, gathered with
 * their display names and pair counts into kFactoryPresets. Each table first sets kos_mode and
 * kFilterMode, then all seven parameters of all twelve bands. So a table has 2 + 12 x 7 = 86 pairs
 * and names inactive bands too. The band helpers turn a user-facing band number into a parameter
 * index, and the value constants spell enumeration entries by their index. All of them are
 * constexpr, so every table can be constant-initialized. Counts come from std::size, so adding or
 * removing a pair needs no manual count.
 */
#include "state/factory_presets.h"

#include <iterator>

#include "core/param_ids.h"
#include "engine/eq_band_type.h"

namespace {

// Bands are numbered 1..12 here, as the user sees them.
constexpr int Active(int band) { return BandParamIndex(kFilter_Active, band - 1); }
// Every helper subtracts one before calling BandParamIndex: Type(1) asks for band index 0 and
// Type(12) for index 11, and the tables pass only 1 through 12. The values paired with Type are
// kBandType_ constants. The tables use peaks, low and high shelves, low and high cuts and notches,
// plus kBandType_DHighShelf on the inactive band 2 of Vinyl and kBandType_DHighCut on band 5 of
// IDM Blocker. Inactive bands mostly carry kBandType_APeak.
constexpr int Type(int band) { return BandParamIndex(kFilter_Type, band - 1); }
// Paired with a source index from the kAll..kSide set below. Only bands of Side:Cut Low,Lift High,
// Vinyl, Stereo Panning and Stereo Enhancer depart from kAll. Every other band in every table,
// active or inactive, is set to kAll.
constexpr int Source(int band) { return BandParamIndex(kFilter_Source, band - 1); }
// Paired with a slope index from the k6dB..k96dB set. Every peak and shelf band and every inactive
// band carries k6dB, and all steeper slopes sit on cut or notch bands. For example, k24dB is on
// Telephone's 400 low cut and 3400 high cut, and k12dB is on all three active cuts of A-Weighting.
// Band 11 of Drums shows that a cut can also carry k6dB.
constexpr int Slope(int band) { return BandParamIndex(kFilter_Slope, band - 1); }
// Gains are signed and may be fractional, for example 3.6 and 8.6 on Telephone's peaks and -30 on
// Kick's notch at 230. Cut bands carry 0 except A-Weighting's high cut at -1.9. Inactive bands
// carry 0 except Vinyl's band 2 at -15, and the Hum notches carry 0.
constexpr int Gain(int band) { return BandParamIndex(kFilter_Gain, band - 1); }
// Inactive bands still carry a frequency: 22000 in many tables, 48000 on bands 6 to 12 of IDM
// Blocker, 30000 on band 12 of Drums, and as low as 10 in others. Active values need not be whole,
// for example 11609.7 in Karaoke and 18082.5 in Drums. Hum 50Hz and Hum 60Hz put their four
// notches at 1 to 4 times 50 and 60: 50, 100, 150, 200 and 60, 120, 180, 240.
constexpr int Freq(int band) { return BandParamIndex(kFilter_Freq, band - 1); }
// Every band carries a Q, active or not. Values here range from 0.06 on band 12 of Stereo Panning
// to 10 on the Hum notches and on the -18 peaks of Telephone and AM Radio. Entries such as 0.7 sit
// in braced initializers, where a floating value may not narrow to an integer, so the pair's value
// field must hold fractional numbers.
constexpr int Q(int band) { return BandParamIndex(kFilter_Q, band - 1); }

// Value indexes of the enumerations.
constexpr int kOsOff = 0;
// Every table sets kos_mode to kOsOff, and every table but IDM Blocker sets kFilterMode to
// kZeroLatency. These constants are positions within the parameters' enumerations, so they must
// track those positions. If an entry is added or removed ahead of one, every preset using it
// selects a different value.
constexpr int kZeroLatency = 0;
// Indexes 1 to 3 have no name here because no preset selects them. Only IDM Blocker uses this one,
// together with a kBandType_DHighCut at 21000 on band 5 with slope k96dB. Its inactive bands 6 to
// 12 sit at 48000 rather than the 22000 that several other tables use.
constexpr int kLinearPhaseEco = 4;
// Index 3 has no name because no preset routes a band to it. kSide appears on bands 1 and 7 of
// Side:Cut Low,Lift High and on band 1 of Vinyl. Stereo Panning alternates kLeft on odd bands 1 to
// 11 with kRight on even bands 2 to 10, and leaves band 12 on kAll. Stereo Enhancer puts kLeft on
// bands 2 and 10 and kRight on bands 3 and 9.
constexpr int kAll = 0, kLeft = 1, kRight = 2, kSide = 4;
// Each index equals the slope in dB divided by 6, minus 1: 12 / 6 - 1 = 1, 48 / 6 - 1 = 7, 96 / 6
// - 1 = 15. So the indexes between the five listed are left unnamed. k48dB appears only on the
// notches at bands 2 to 5 of the Hum presets. k96dB appears only on band 12 of Brickwall 20k and
// band 5 of IDM Blocker.
constexpr int k6dB = 0, k12dB = 1, k24dB = 3, k48dB = 7, k96dB = 15;

// "Master:Side:Cut Low,Lift High"
constexpr PresetParamValue kMasterSideCutLowLiftHigh[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_ALowCut}, {Source(1), kSide}, {Slope(1), k12dB}, {Gain(1), 0}, {Freq(1), 100}, {Q(1), 0.7},
    {Active(2), 0}, {Type(2), kBandType_APeak}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), 0}, {Freq(2), 50}, {Q(2), 1},
    {Active(3), 0}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 0}, {Freq(3), 80}, {Q(3), 1},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 100}, {Q(4), 1},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 250}, {Q(5), 1},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 500}, {Q(6), 1},
    {Active(7), 1}, {Type(7), kBandType_AHighShelf}, {Source(7), kSide}, {Slope(7), k6dB}, {Gain(7), 3}, {Freq(7), 1000}, {Q(7), 1},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 2000}, {Q(8), 1},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 4000}, {Q(9), 1},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 8000}, {Q(10), 1},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 14000}, {Q(11), 1},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 18000}, {Q(12), 1},
};

// "Master:Brickwall 20k"
constexpr PresetParamValue kMasterBrickwall20K[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 0}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), 0}, {Freq(1), 30}, {Q(1), 1},
    {Active(2), 0}, {Type(2), kBandType_APeak}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), 0}, {Freq(2), 50}, {Q(2), 1},
    {Active(3), 0}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 0}, {Freq(3), 80}, {Q(3), 1},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 100}, {Q(4), 1},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 250}, {Q(5), 1},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 500}, {Q(6), 1},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 1000}, {Q(7), 1},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 2000}, {Q(8), 1},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 4000}, {Q(9), 1},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 18000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 20000}, {Q(11), 0.7},
    {Active(12), 1}, {Type(12), kBandType_AHighCut}, {Source(12), kAll}, {Slope(12), k96dB}, {Gain(12), 0}, {Freq(12), 20000}, {Q(12), 0.7},
};

// "Master:Telephone"
constexpr PresetParamValue kMasterTelephone[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), -18}, {Freq(1), 300}, {Q(1), 10},
    {Active(2), 1}, {Type(2), kBandType_ALowCut}, {Source(2), kAll}, {Slope(2), k24dB}, {Gain(2), 0}, {Freq(2), 400}, {Q(2), 0.7},
    {Active(3), 1}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 3.6}, {Freq(3), 400}, {Q(3), 2},
    {Active(4), 1}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 8.6}, {Freq(4), 300}, {Q(4), 2.5},
    {Active(5), 1}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), -18}, {Freq(5), 4400}, {Q(5), 10},
    {Active(6), 1}, {Type(6), kBandType_AHighCut}, {Source(6), kAll}, {Slope(6), k24dB}, {Gain(6), 0}, {Freq(6), 3400}, {Q(6), 0.7},
    {Active(7), 1}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 3.6}, {Freq(7), 3400}, {Q(7), 2},
    {Active(8), 1}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 8.6}, {Freq(8), 4400}, {Q(8), 2.5},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 1},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 22000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 0.7},
};

// "Master:AM Radio"
constexpr PresetParamValue kMasterAmRadio[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), -18}, {Freq(1), 80}, {Q(1), 10},
    {Active(2), 1}, {Type(2), kBandType_ALowCut}, {Source(2), kAll}, {Slope(2), k24dB}, {Gain(2), 0}, {Freq(2), 130}, {Q(2), 0.7},
    {Active(3), 1}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 3.3}, {Freq(3), 130}, {Q(3), 2},
    {Active(4), 1}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 10}, {Freq(4), 100}, {Q(4), 2.5},
    {Active(5), 1}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), -18}, {Freq(5), 6300}, {Q(5), 10},
    {Active(6), 1}, {Type(6), kBandType_AHighCut}, {Source(6), kAll}, {Slope(6), k24dB}, {Gain(6), 0}, {Freq(6), 3750}, {Q(6), 0.7},
    {Active(7), 1}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 3.3}, {Freq(7), 3750}, {Q(7), 2},
    {Active(8), 1}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 10}, {Freq(8), 4850}, {Q(8), 2.5},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 1},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 22000}, {Q(10), 1},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 1},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 1},
};

// "Master:Karaoke"
constexpr PresetParamValue kMasterKaraoke[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 0}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), 0}, {Freq(1), 10}, {Q(1), 1},
    {Active(2), 1}, {Type(2), kBandType_APeak}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), 11.9}, {Freq(2), 25}, {Q(2), 0.25},
    {Active(3), 0}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 0}, {Freq(3), 10}, {Q(3), 1},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 10}, {Q(4), 1},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 10}, {Q(5), 1},
    {Active(6), 1}, {Type(6), kBandType_AHighShelf}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), -12}, {Freq(6), 150}, {Q(6), 3},
    {Active(7), 1}, {Type(7), kBandType_ALowShelf}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), -12}, {Freq(7), 2500}, {Q(7), 3},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 22000}, {Q(8), 1},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 1},
    {Active(10), 1}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 11.9}, {Freq(10), 11609.7}, {Q(10), 0.25},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 1},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 1},
};

// "Master:Vinyl"
constexpr PresetParamValue kMasterVinyl[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_ALowCut}, {Source(1), kSide}, {Slope(1), k12dB}, {Gain(1), 0}, {Freq(1), 145}, {Q(1), 0.7},
    {Active(2), 0}, {Type(2), kBandType_DHighShelf}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), -15}, {Freq(2), 22000}, {Q(2), 1},
    {Active(3), 1}, {Type(3), kBandType_AHighShelf}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), -15.4}, {Freq(3), 15000}, {Q(3), 0.55},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 22000}, {Q(4), 0.7},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 22000}, {Q(5), 0.7},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 22000}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 22000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 22000}, {Q(8), 0.7},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 0.7},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 22000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 0.7},
};

// "Track:Hum 50Hz"
constexpr PresetParamValue kTrackHum50Hz[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 0}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), 0}, {Freq(1), 10}, {Q(1), 1},
    {Active(2), 1}, {Type(2), kBandType_ANotch}, {Source(2), kAll}, {Slope(2), k48dB}, {Gain(2), 0}, {Freq(2), 50}, {Q(2), 10},
    {Active(3), 1}, {Type(3), kBandType_ANotch}, {Source(3), kAll}, {Slope(3), k48dB}, {Gain(3), 0}, {Freq(3), 100}, {Q(3), 10},
    {Active(4), 1}, {Type(4), kBandType_ANotch}, {Source(4), kAll}, {Slope(4), k48dB}, {Gain(4), 0}, {Freq(4), 150}, {Q(4), 10},
    {Active(5), 1}, {Type(5), kBandType_ANotch}, {Source(5), kAll}, {Slope(5), k48dB}, {Gain(5), 0}, {Freq(5), 200}, {Q(5), 10},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 22000}, {Q(6), 1},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 22000}, {Q(7), 1},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 22000}, {Q(8), 1},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 1},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 22000}, {Q(10), 1},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 1},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 1},
};

// "Track:Hum 60Hz"
constexpr PresetParamValue kTrackHum60Hz[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 0}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), 0}, {Freq(1), 10}, {Q(1), 1},
    {Active(2), 1}, {Type(2), kBandType_ANotch}, {Source(2), kAll}, {Slope(2), k48dB}, {Gain(2), 0}, {Freq(2), 60}, {Q(2), 10},
    {Active(3), 1}, {Type(3), kBandType_ANotch}, {Source(3), kAll}, {Slope(3), k48dB}, {Gain(3), 0}, {Freq(3), 120}, {Q(3), 10},
    {Active(4), 1}, {Type(4), kBandType_ANotch}, {Source(4), kAll}, {Slope(4), k48dB}, {Gain(4), 0}, {Freq(4), 180}, {Q(4), 10},
    {Active(5), 1}, {Type(5), kBandType_ANotch}, {Source(5), kAll}, {Slope(5), k48dB}, {Gain(5), 0}, {Freq(5), 240}, {Q(5), 10},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 22000}, {Q(6), 1},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 22000}, {Q(7), 1},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 22000}, {Q(8), 1},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 1},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 22000}, {Q(10), 1},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 1},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 1},
};

// "Track:Kick"
constexpr PresetParamValue kTrackKick[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_ALowCut}, {Source(1), kAll}, {Slope(1), k24dB}, {Gain(1), 0}, {Freq(1), 15.1}, {Q(1), 0.7},
    {Active(2), 1}, {Type(2), kBandType_APeak}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), 6}, {Freq(2), 70}, {Q(2), 0.91},
    {Active(3), 1}, {Type(3), kBandType_ANotch}, {Source(3), kAll}, {Slope(3), k12dB}, {Gain(3), -30}, {Freq(3), 230}, {Q(3), 1},
    {Active(4), 1}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 7}, {Freq(4), 2400}, {Q(4), 1},
    {Active(5), 1}, {Type(5), kBandType_AHighShelf}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), -8}, {Freq(5), 3700}, {Q(5), 0.5},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 22000}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 22000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 22000}, {Q(8), 0.7},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 22000}, {Q(9), 0.7},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 22000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 22000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 22000}, {Q(12), 0.7},
};

// "Track:A-Weighting"
constexpr PresetParamValue kTrackAWeighting[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_ALowCut}, {Source(1), kAll}, {Slope(1), k12dB}, {Gain(1), 0}, {Freq(1), 280}, {Q(1), 0.26},
    {Active(2), 1}, {Type(2), kBandType_ALowCut}, {Source(2), kAll}, {Slope(2), k12dB}, {Gain(2), 0}, {Freq(2), 30}, {Q(2), 0.43},
    {Active(3), 1}, {Type(3), kBandType_AHighCut}, {Source(3), kAll}, {Slope(3), k12dB}, {Gain(3), -1.9}, {Freq(3), 11798}, {Q(3), 0.4},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 100}, {Q(4), 0.7},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 250}, {Q(5), 0.7},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 500}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 1000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 2000}, {Q(8), 0.7},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 4000}, {Q(9), 0.7},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 8000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 14000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 18000}, {Q(12), 0.7},
};

// "Track:Stereo Panning"
constexpr PresetParamValue kTrackStereoPanning[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_APeak}, {Source(1), kLeft}, {Slope(1), k6dB}, {Gain(1), 12}, {Freq(1), 100}, {Q(1), 3},
    {Active(2), 1}, {Type(2), kBandType_APeak}, {Source(2), kRight}, {Slope(2), k6dB}, {Gain(2), 12}, {Freq(2), 150}, {Q(2), 3},
    {Active(3), 1}, {Type(3), kBandType_APeak}, {Source(3), kLeft}, {Slope(3), k6dB}, {Gain(3), 12}, {Freq(3), 225}, {Q(3), 3},
    {Active(4), 1}, {Type(4), kBandType_APeak}, {Source(4), kRight}, {Slope(4), k6dB}, {Gain(4), 12}, {Freq(4), 338}, {Q(4), 3},
    {Active(5), 1}, {Type(5), kBandType_APeak}, {Source(5), kLeft}, {Slope(5), k6dB}, {Gain(5), 12}, {Freq(5), 506}, {Q(5), 3},
    {Active(6), 1}, {Type(6), kBandType_APeak}, {Source(6), kRight}, {Slope(6), k6dB}, {Gain(6), 12}, {Freq(6), 760}, {Q(6), 3},
    {Active(7), 1}, {Type(7), kBandType_APeak}, {Source(7), kLeft}, {Slope(7), k6dB}, {Gain(7), 12}, {Freq(7), 1140}, {Q(7), 3},
    {Active(8), 1}, {Type(8), kBandType_APeak}, {Source(8), kRight}, {Slope(8), k6dB}, {Gain(8), 12}, {Freq(8), 1700}, {Q(8), 3},
    {Active(9), 1}, {Type(9), kBandType_APeak}, {Source(9), kLeft}, {Slope(9), k6dB}, {Gain(9), 12}, {Freq(9), 2560}, {Q(9), 3},
    {Active(10), 1}, {Type(10), kBandType_APeak}, {Source(10), kRight}, {Slope(10), k6dB}, {Gain(10), 12}, {Freq(10), 3840}, {Q(10), 3},
    {Active(11), 1}, {Type(11), kBandType_APeak}, {Source(11), kLeft}, {Slope(11), k6dB}, {Gain(11), 12}, {Freq(11), 5760}, {Q(11), 3},
    {Active(12), 1}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), -8}, {Freq(12), 720}, {Q(12), 0.06},
};

// "Track:IDM Blocker SR@96kHz"
constexpr PresetParamValue kTrackIdmBlockerSr96Khz[] = {
    {kos_mode, kOsOff}, {kFilterMode, kLinearPhaseEco},
    {Active(1), 0}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), 0}, {Freq(1), 10}, {Q(1), 0.7},
    {Active(2), 0}, {Type(2), kBandType_APeak}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), 0}, {Freq(2), 10}, {Q(2), 0.7},
    {Active(3), 0}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 0}, {Freq(3), 10}, {Q(3), 0.7},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 10}, {Q(4), 0.7},
    {Active(5), 1}, {Type(5), kBandType_DHighCut}, {Source(5), kAll}, {Slope(5), k96dB}, {Gain(5), 0}, {Freq(5), 21000}, {Q(5), 0.7},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 48000}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 48000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 48000}, {Q(8), 0.7},
    {Active(9), 0}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 0}, {Freq(9), 48000}, {Q(9), 0.7},
    {Active(10), 0}, {Type(10), kBandType_APeak}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 0}, {Freq(10), 48000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 48000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 48000}, {Q(12), 0.7},
};

// "Track:Vocal"
constexpr PresetParamValue kTrackVocal[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_ALowCut}, {Source(1), kAll}, {Slope(1), k12dB}, {Gain(1), 0}, {Freq(1), 30}, {Q(1), 0.98},
    {Active(2), 1}, {Type(2), kBandType_ALowShelf}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), -3}, {Freq(2), 60}, {Q(2), 0.4},
    {Active(3), 0}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 0}, {Freq(3), 80}, {Q(3), 0.7},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 100}, {Q(4), 0.7},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 250}, {Q(5), 0.7},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 500}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 1000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 2000}, {Q(8), 0.7},
    {Active(9), 1}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 1}, {Freq(9), 6500}, {Q(9), 0.7},
    {Active(10), 1}, {Type(10), kBandType_AHighShelf}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 2.5}, {Freq(10), 8000}, {Q(10), 0.41},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 14000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 18000}, {Q(12), 0.7},
};

// "Track:Drums"
constexpr PresetParamValue kTrackDrums[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 1}, {Type(1), kBandType_ALowCut}, {Source(1), kAll}, {Slope(1), k24dB}, {Gain(1), 0}, {Freq(1), 20}, {Q(1), 0.79},
    {Active(2), 1}, {Type(2), kBandType_ALowShelf}, {Source(2), kAll}, {Slope(2), k6dB}, {Gain(2), -1}, {Freq(2), 50}, {Q(2), 0.21},
    {Active(3), 0}, {Type(3), kBandType_APeak}, {Source(3), kAll}, {Slope(3), k6dB}, {Gain(3), 0}, {Freq(3), 80}, {Q(3), 0.7},
    {Active(4), 1}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 2}, {Freq(4), 100}, {Q(4), 0.7},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 250}, {Q(5), 0.7},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 500}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 1000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 2000}, {Q(8), 0.7},
    {Active(9), 1}, {Type(9), kBandType_APeak}, {Source(9), kAll}, {Slope(9), k6dB}, {Gain(9), 2.6}, {Freq(9), 5000}, {Q(9), 0.7},
    {Active(10), 1}, {Type(10), kBandType_AHighShelf}, {Source(10), kAll}, {Slope(10), k6dB}, {Gain(10), 1}, {Freq(10), 10000}, {Q(10), 0.91},
    {Active(11), 1}, {Type(11), kBandType_AHighCut}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 18082.5}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 30000}, {Q(12), 0.7},
};

// "Track:Stereo Enhancer"
constexpr PresetParamValue kTrackStereoEnhancer[] = {
    {kos_mode, kOsOff}, {kFilterMode, kZeroLatency},
    {Active(1), 0}, {Type(1), kBandType_APeak}, {Source(1), kAll}, {Slope(1), k6dB}, {Gain(1), 0}, {Freq(1), 30}, {Q(1), 0.7},
    {Active(2), 1}, {Type(2), kBandType_APeak}, {Source(2), kLeft}, {Slope(2), k6dB}, {Gain(2), 1.5}, {Freq(2), 44}, {Q(2), 0.7},
    {Active(3), 1}, {Type(3), kBandType_APeak}, {Source(3), kRight}, {Slope(3), k6dB}, {Gain(3), 1.5}, {Freq(3), 70}, {Q(3), 0.7},
    {Active(4), 0}, {Type(4), kBandType_APeak}, {Source(4), kAll}, {Slope(4), k6dB}, {Gain(4), 0}, {Freq(4), 100}, {Q(4), 0.7},
    {Active(5), 0}, {Type(5), kBandType_APeak}, {Source(5), kAll}, {Slope(5), k6dB}, {Gain(5), 0}, {Freq(5), 250}, {Q(5), 0.7},
    {Active(6), 0}, {Type(6), kBandType_APeak}, {Source(6), kAll}, {Slope(6), k6dB}, {Gain(6), 0}, {Freq(6), 500}, {Q(6), 0.7},
    {Active(7), 0}, {Type(7), kBandType_APeak}, {Source(7), kAll}, {Slope(7), k6dB}, {Gain(7), 0}, {Freq(7), 1000}, {Q(7), 0.7},
    {Active(8), 0}, {Type(8), kBandType_APeak}, {Source(8), kAll}, {Slope(8), k6dB}, {Gain(8), 0}, {Freq(8), 2000}, {Q(8), 0.7},
    {Active(9), 1}, {Type(9), kBandType_APeak}, {Source(9), kRight}, {Slope(9), k6dB}, {Gain(9), 1.7}, {Freq(9), 6500}, {Q(9), 0.7},
    {Active(10), 1}, {Type(10), kBandType_APeak}, {Source(10), kLeft}, {Slope(10), k6dB}, {Gain(10), 1.7}, {Freq(10), 10000}, {Q(10), 0.7},
    {Active(11), 0}, {Type(11), kBandType_APeak}, {Source(11), kAll}, {Slope(11), k6dB}, {Gain(11), 0}, {Freq(11), 14000}, {Q(11), 0.7},
    {Active(12), 0}, {Type(12), kBandType_APeak}, {Source(12), kAll}, {Slope(12), k6dB}, {Gain(12), 0}, {Freq(12), 18000}, {Q(12), 0.7},
};

}  // namespace

// "Init" carries no pairs: every parameter at its default.
const FactoryPreset kFactoryPresets[kNumFactoryPresets] = {
    {"Init", nullptr, 0},
    {"Master:Side:Cut Low,Lift High", kMasterSideCutLowLiftHigh, int(std::size(kMasterSideCutLowLiftHigh))},
    {"Master:Brickwall 20k", kMasterBrickwall20K, int(std::size(kMasterBrickwall20K))},
    {"Master:Telephone", kMasterTelephone, int(std::size(kMasterTelephone))},
    {"Master:AM Radio", kMasterAmRadio, int(std::size(kMasterAmRadio))},
    {"Master:Karaoke", kMasterKaraoke, int(std::size(kMasterKaraoke))},
    {"Master:Vinyl", kMasterVinyl, int(std::size(kMasterVinyl))},
    {"Track:Hum 50Hz", kTrackHum50Hz, int(std::size(kTrackHum50Hz))},
    {"Track:Hum 60Hz", kTrackHum60Hz, int(std::size(kTrackHum60Hz))},
    {"Track:Kick", kTrackKick, int(std::size(kTrackKick))},
    {"Track:A-Weighting", kTrackAWeighting, int(std::size(kTrackAWeighting))},
    {"Track:Stereo Panning", kTrackStereoPanning, int(std::size(kTrackStereoPanning))},
    {"Track:IDM Blocker SR@96kHz", kTrackIdmBlockerSr96Khz, int(std::size(kTrackIdmBlockerSr96Khz))},
    {"Track:Vocal", kTrackVocal, int(std::size(kTrackVocal))},
    {"Track:Drums", kTrackDrums, int(std::size(kTrackDrums))},
    {"Track:Stereo Enhancer", kTrackStereoEnhancer, int(std::size(kTrackStereoEnhancer))},
};
