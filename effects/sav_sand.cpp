// "Sandstorm": every tick copies up to 1024 pixels of the picture, each picked at
// random among those not yet shown, until all are on, and the cue sounds; it goes
// off the same way, 1024 random pixels turning black a tick. The pixel list of a
// large picture runs to millions of entries, hence the two-draw pick.
#include "effects/common.h"

static PIECESTATE sand;

static const PIECEKIND sandKind = {
    1,      // pieceWidth: single pixels
    1,      // pieceHeight
    FALSE,  // wholeOnly
    1024,   // budget
    TRUE,   // twoDraws
    FALSE,  // closingTick: each phase ends on the tick of its last pixel
    TRUE,   // reseedOnDisappear
    102,    // soundId
};

PIECE_EFFECT_OPERATIONS(Sandblast, sand, sandKind)
