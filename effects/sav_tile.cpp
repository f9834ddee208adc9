// "Tile": 8 x 8 tiles of the picture, 16 picked at random a tick, until all are
// laid; the cue sounds on the tick after. It goes off the same way, each tile
// covered by a whole 8 x 8 black square, also where the picture's edge cuts it.
#include "effects/common.h"

static PIECESTATE tile;

// Counted in 32 bits: a picture of more than 65535 tiles (3840 x 2160 has
// 129600) is laid and covered whole.
static const PIECEKIND tileKind = {
    8,      // pieceWidth
    8,      // pieceHeight
    FALSE,  // wholeOnly: the last column and row are cut by the picture's edge
    16,     // budget
    FALSE,  // twoDraws
    TRUE,   // closingTick: each phase ends on a tick after its last tile
    FALSE,  // reseedOnDisappear: the generator runs on from Appear
    106,    // soundId
};

PIECE_EFFECT_OPERATIONS(Tile, tile, tileKind)
