/*
 * Turns a command id into the function that carries it out, by copying a constant list of handlers
 * into the engine's CommandTable. An entry's position in the list is its id, so the numbers in the
 * row comments are only labels, and a row inserted or dropped midway would shift every later
 * command onto the wrong handler. The handlers share one signature, the running object followed by
 * four integer operands, which lets a single array hold them all. The constant list is never
 * changed; the choice that depends on sound is made in CommandTable after the copy.
 */
#include "commands/command_table.h"

#include "commands/handlers.h"

namespace hv {

// Handlers by command id.  An entry written as CmdNop with a name in its
// comment is a command not built yet: replace CmdNop by that name once its
// family exists.
static const CommandHandler kHandlers[kCommandCount] = {
    /*   0 */ CmdNop,
    /*   1 */ CmdOnFirstRun,
    /*   2 */ CmdAudioPlay,
    /*   3 */ CmdAudioStop,
    /*   4 */ CmdIfNonZero,
    /*   5 */ CmdGoto,
    /*   6 */ CmdSetVarOfObject,
    /*   7 */ CmdGetVarOfObject,
    /*   8 */ CmdEnd,
    /*   9 */ CmdRemoveObjects,  // CmdRemoveObjects (objects)
    /*  10 */ CmdStopObjects,  // CmdStopObjects (objects)
    /*  11 */ CmdStartObjects,  // CmdStartObjects (objects)
    /*  12 */ CmdClearScreenBlack,
    /*  13 */ CmdSoundPlay,
    /*  14 */ CmdAdd,
    /*  15 */ CmdMultiply,
    /*  16 */ CmdLoopUntilConst,
    /*  17 */ CmdInitObject,
    /*  18 */ CmdRandomBetween,
    /*  19 */ CmdHitTestRange,
    /*  20 */ CmdCallEvent,
    /*  21 */ CmdInputMove4,
    /*  22 */ CmdAnd,
    /*  23 */ CmdXor,
    /*  24 */ CmdFindRemoved,  // CmdFindRemoved (objects)
    /*  25 */ CmdFindStopped,  // CmdFindStopped (objects)
    /*  26 */ CmdAddClamped,
    /*  27 */ CmdNop,
    /*  28 */ CmdApplyVelocity,
    /*  29 */ CmdApplyVelocityWithParent,
    /*  30 */ CmdActivateInsideMap,
    /*  31 */ CmdStopOutsideMap,
    /*  32 */ CmdSubtract,
    /*  33 */ CmdSubtractClamped,
    /*  34 */ CmdSpawnAtSelf3DAscending,  // CmdSpawnAtSelf3DAscending (objects)
    /*  35 */ CmdKeepInsideArea,
    /*  36 */ CmdChangeScene,  // CmdChangeScene (system)
    /*  37 */ CmdQuit,  // CmdQuit (system)
    /*  38 */ CmdRemoveOutsideMap,
    /*  39 */ CmdIfNotEqual,
    /*  40 */ CmdIfEqual,
    /*  41 */ CmdIfGreater,
    /*  42 */ CmdIfLess,
    /*  43 */ CmdIfGreaterOrEqual,
    /*  44 */ CmdIfLessOrEqual,
    /*  45 */ CmdApproach,
    /*  46 */ CmdVelocityToward,
    /*  47 */ CmdAddRandom,
    /*  48 */ CmdSetMotion256,
    /*  49 */ CmdThrust256,
    /*  50 */ CmdFindNearestExcept,  // CmdFindNearestExcept (objects)
    /*  51 */ CmdInputMove8,
    /*  52 */ CmdMapSetTileLinear,
    /*  53 */ CmdContactRange,
    /*  54 */ CmdSetAnimationSet,  // CmdSetAnimationSet (objects)
    /*  55 */ CmdAngleToObject256,
    /*  56 */ CmdMoveInDirection128,
    /*  57 */ CmdThrust128,
    /*  58 */ CmdDirectionToObject128,
    /*  59 */ CmdMoveInDirection64,
    /*  60 */ CmdThrust64,
    /*  61 */ CmdDirectionToObject64,
    /*  62 */ CmdMoveInDirection32,
    /*  63 */ CmdThrust32,
    /*  64 */ CmdDirectionToObject32,
    /*  65 */ CmdMoveInDirection16,
    /*  66 */ CmdThrust16,
    /*  67 */ CmdDirectionToObject16,
    /*  68 */ CmdGetDecimalDigit,
    /*  69 */ CmdShiftRight,
    /*  70 */ CmdShiftLeft,
    /*  71 */ CmdDistanceToObject,
    /*  72 */ CmdIfActive,
    /*  73 */ CmdOr,
    /*  74 */ CmdSetVarOfObjectVar,
    /*  75 */ CmdBounceOffObjects,
    /*  76 */ CmdMapCollide,
    /*  77 */ CmdSpawnAtOffsetAscending,  // CmdSpawnAtOffsetAscending (objects)
    /*  78 */ CmdPauseObject,  // CmdPauseObject (objects)
    /*  79 */ CmdResumeObject,  // CmdResumeObject (objects)
    /*  80 */ CmdAnimStepForwardWrap,
    /*  81 */ CmdAnimStepForwardHold,
    /*  82 */ CmdStopActiveObjects,  // CmdStopActiveObjects (objects)
    /*  83 */ CmdInputAccelX,
    /*  84 */ CmdMoveToMouse,
    /*  85 */ CmdApplyMotion,
    /*  86 */ CmdInputMove8WithAnimation,
    /*  87 */ CmdSpawnAtSelf3DDescending,  // CmdSpawnAtSelf3DDescending (objects)
    /*  88 */ CmdSpawnAtOffsetDescending,  // CmdSpawnAtOffsetDescending (objects)
    /*  89 */ CmdCountActive,  // CmdCountActive (objects)
    /*  90 */ CmdMovePolar256,
    /*  91 */ CmdHitPushSelf,
    /*  92 */ CmdMapSlopeFloorCentre,
    /*  93 */ CmdHitPushOthers,
    /*  94 */ CmdSoundStop,
    /*  95 */ CmdMidiStop,
    /*  96 */ CmdCdPlayTrack,
    /*  97 */ CmdCdStop,
    /*  98 */ CmdDivide,
    /*  99 */ CmdRecordStep,
    /* 100 */ CmdReplayStep,
    /* 101 */ CmdRecordSave,
    /* 102 */ CmdRecordLoad,
    /* 103 */ CmdRecordReset,
    /* 104 */ CmdRandomSeed,  // CmdRandomSeed (system)
    /* 105 */ CmdHitTestSides,
    /* 106 */ CmdPlaceNextAtPolar,
    /* 107 */ CmdIfInputChanged,
    /* 108 */ CmdIfAnyInput,
    /* 109 */ CmdClampMagnitude,
    /* 110 */ CmdDirectionOfVelocity16,
    /* 111 */ CmdAddPolarMotion,
    /* 112 */ CmdSetDisplayScale,  // CmdSetDisplayScale (objects)
    /* 113 */ CmdThrust256Damped,
    /* 114 */ CmdMulAdd,
    /* 115 */ CmdDirectionOfVelocity32,
    /* 116 */ CmdFindNearest,  // CmdFindNearest (objects)
    /* 117 */ CmdBounceInsideObjects,
    /* 118 */ CmdEmitAtVarXY,
    /* 119 */ CmdEmitAtVar,
    /* 120 */ CmdPlaceAtParentInit,  // CmdPlaceAtParentInit (objects)
    /* 121 */ CmdGetParentVelocity,  // CmdGetParentVelocity (objects)
    /* 122 */ CmdAddParentVelocity,  // CmdAddParentVelocity (objects)
    /* 123 */ CmdSpawnFan,  // CmdSpawnFan (objects)
    /* 124 */ CmdMidiPlay,
    /* 125 */ CmdTurnAndAccelerate,
    /* 126 */ CmdJumpIfInRangeConst,
    /* 127 */ CmdCallEventIfInRange,
    /* 128 */ CmdMapGetTileAt,
    /* 129 */ CmdMapSetTileAt,
    /* 130 */ CmdTextBox,
    /* 131 */ CmdSetMessageFont,
    /* 132 */ CmdSetMessageColor,
    /* 133 */ CmdSetMessageFields14To16,
    /* 134 */ CmdSetNextPosition,
    /* 135 */ CmdSetVelocity,
    /* 136 */ CmdSetHitBox,
    /* 137 */ CmdSaveSlot,  // CmdSaveSlot (save slots and data tables)
    /* 138 */ CmdLoadSlot,  // CmdLoadSlot (save slots and data tables)
    /* 139 */ CmdLoadGlobalFromSlot,  // CmdLoadGlobalFromSlot (save slots and data tables)
    /* 140 */ CmdTextBoxShadow,
    /* 141 */ CmdAbs,
    /* 142 */ CmdPresent,
    /* 143 */ CmdDirectionOfVelocity8,
    /* 144 */ CmdSpawnAtSelf,  // CmdSpawnAtSelf (objects)
    /* 145 */ CmdClearScreen,
    /* 146 */ CmdKeyMove4,
    /* 147 */ CmdJoy1Move4,
    /* 148 */ CmdJoy2Move4,
    /* 149 */ CmdKeyMove8,
    /* 150 */ CmdJoy1Move8,
    /* 151 */ CmdJoy2Move8,
    /* 152 */ CmdKeyAccelX,
    /* 153 */ CmdJoy1AccelX,
    /* 154 */ CmdJoy2AccelX,
    /* 155 */ CmdAudioVolume,
    /* 156 */ CmdAudioBalance,
    /* 157 */ CmdAudioPause,
    /* 158 */ CmdJoyMove4,
    /* 159 */ CmdJoyMove8,
    /* 160 */ CmdJoyAccelX,
    /* 161 */ CmdGetJoyDirection,
    /* 162 */ CmdIfJoyDirection,
    /* 163 */ CmdIfJoyButton,
    /* 164 */ CmdScanKeys,
    /* 165 */ CmdIfKeyPressed,
    /* 166 */ CmdMapPadButton,
    /* 167 */ CmdMessageWindow,
    /* 168 */ CmdSetMessageFields4_5_22,
    /* 169 */ CmdSetMessageFields14_15_17,
    /* 170 */ CmdSetMessageFields18_29_60,
    /* 171 */ CmdSetMessageFields23To25,
    /* 172 */ CmdGetMessagePen,
    /* 173 */ CmdGetMessageField26,
    /* 174 */ CmdGetMessageFields27To28,
    /* 175 */ CmdIfHitBoxInRect,
    /* 176 */ CmdSaveGlobalToSlot,  // CmdSaveGlobalToSlot (save slots and data tables)
    /* 177 */ CmdActivateInsideArea,
    /* 178 */ CmdStopOutsideArea,
    /* 179 */ CmdAnimationTick,  // CmdAnimationTick (objects)
    /* 180 */ CmdStartChildrenAscending,  // CmdStartChildrenAscending (objects)
    /* 181 */ CmdStartChildrenDescending,  // CmdStartChildrenDescending (objects)
    /* 182 */ CmdLoadObjectFromSlot,  // CmdLoadObjectFromSlot (save slots and data tables)
    /* 183 */ CmdSaveObjectToSlot,  // CmdSaveObjectToSlot (save slots and data tables)
    /* 184 */ CmdWriteTableCell,  // CmdWriteTableCell (save slots and data tables)
    /* 185 */ CmdWriteTableCellVar,  // CmdWriteTableCellVar (save slots and data tables)
    /* 186 */ CmdReadTableCell,  // CmdReadTableCell (save slots and data tables)
    /* 187 */ CmdGetLocalTime,  // CmdGetLocalTime (system)
    /* 188 */ CmdParticleBounceBox,
    /* 189 */ CmdSetEmitterHomingTarget,
    /* 190 */ CmdEmitterSetup,
    /* 191 */ CmdParticleBounceCircle,
    /* 192 */ CmdSoundPlayParams,
    /* 193 */ CmdMod,
    /* 194 */ CmdSin256,  // CmdSin256 (maths)
    /* 195 */ CmdCos256,  // CmdCos256 (maths)
    /* 196 */ CmdMapReplaceTile,
    /* 197 */ CmdSetSourceRect,  // CmdSetSourceRect (objects)
    /* 198 */ CmdNop,
    /* 199 */ CmdAudioSeek,
    /* 200 */ CmdAudioRate,
    /* 201 */ CmdZoomFromDepth,  // CmdZoomFromDepth (objects)
    /* 202 */ CmdFollowParent,  // CmdFollowParent (objects)
    /* 203 */ CmdParticleTrailHitBox,
    /* 204 */ CmdSin4096,  // CmdSin4096 (maths)
    /* 205 */ CmdCos4096,  // CmdCos4096 (maths)
    /* 206 */ CmdCallEventIfElse,
    /* 207 */ CmdSetMotion4096,
    /* 208 */ CmdThrust4096,
    /* 209 */ CmdAngleToObject4096,
    /* 210 */ CmdHitTestZoomed,
    /* 211 */ CmdContactZoomed,
    /* 212 */ CmdHitTestZoomedZ,
    /* 213 */ CmdRandomBetweenVars,
    /* 214 */ CmdSetColorKeyMode,
    /* 215 */ CmdMapSlopeCeilingCentre,
    /* 216 */ CmdGetMapSize,
    /* 217 */ CmdCycleCounter,
    /* 218 */ CmdSetDrawColor,
    /* 219 */ CmdDrawLine,
    /* 220 */ CmdDrawBox,
    /* 221 */ CmdFillBox,
    /* 222 */ CmdDrawEllipse,
    /* 223 */ CmdPointLineDistance,
    /* 224 */ CmdMovePolar4096,
    /* 225 */ CmdAnimStepBackwardWrap,
    /* 226 */ CmdAnimStepBackwardHold,
    /* 227 */ CmdMapCollideKeepVelocity,
    /* 228 */ CmdMapSlopeFloorEdge,
    /* 229 */ CmdMapSlopeCeilingEdge,
    /* 230 */ CmdNop,
    /* 231 */ CmdPlaceAtParentVar,  // CmdPlaceAtParentVar (objects)
    /* 232 */ CmdCopyParentState,  // CmdCopyParentState (objects)
    /* 233 */ CmdIfStopped,
    /* 234 */ CmdIfRemoved,
    /* 235 */ CmdNop,
    /* 236 */ CmdShowOnParentFrame,  // CmdShowOnParentFrame (objects)
    /* 237 */ CmdSetTextChar,  // CmdSetTextChar (objects)
    /* 238 */ CmdSetAnimation,  // CmdSetAnimation (objects)
    /* 239 */ CmdCapturePadButton,
    /* 240 */ CmdSetEmitterAimObject,
    /* 241 */ CmdDrawBlendLine,
    /* 242 */ CmdMapPadButtonVar,
    /* 243 */ CmdParticleHitRect,
    /* 244 */ CmdParticleHitRadius,
    /* 245 */ CmdSetFlatColorConst,
    /* 246 */ CmdSetFlatColor,
    /* 247 */ CmdSetFlatTopLeftColor,
    /* 248 */ CmdSetFlatTopRightColor,
    /* 249 */ CmdSetFlatBottomLeftColor,
    /* 250 */ CmdSetFlatBottomRightColor,
    /* 251 */ CmdHitTestGroup,
    /* 252 */ CmdContactGroup,
    /* 253 */ CmdParticleHitGroupBox,
    /* 254 */ CmdParticleHitGroupCircle,
    /* 255 */ CmdParticleHitBox,
    /* 256 */ CmdParticleHitCircle,
    /* 257 */ CmdPathStep,  // CmdPathStep (path)
    /* 258 */ CmdRideObject,
    /* 259 */ CmdBallCollision,
    /* 260 */ CmdMapBounce,
    /* 261 */ CmdLoopUntilVar,
    /* 262 */ CmdJumpIfInRangeVar,
    /* 263 */ CmdGetEmitterCounts,
    /* 264 */ CmdPauseRange,  // CmdPauseRange (objects)
    /* 265 */ CmdResumeRange,  // CmdResumeRange (objects)
    /* 266 */ CmdClearInput,
    /* 267 */ CmdRemoveOutsideArea,
    /* 268 */ CmdAudioPosition,
    /* 269 */ CmdSin,  // CmdSin (maths)
    /* 270 */ CmdCos,  // CmdCos (maths)
    /* 271 */ CmdTan,  // CmdTan (maths)
    /* 272 */ CmdAsin,  // CmdAsin (maths)
    /* 273 */ CmdAcos,  // CmdAcos (maths)
    /* 274 */ CmdAtan,  // CmdAtan (maths)
    /* 275 */ CmdAtan2,  // CmdAtan2 (maths)
    /* 276 */ CmdDegToRad,  // CmdDegToRad (maths)
    /* 277 */ CmdRadToDeg,  // CmdRadToDeg (maths)
    /* 278 */ CmdHypot,  // CmdHypot (maths)
    /* 279 */ CmdSqrt,  // CmdSqrt (maths)
    /* 280 */ CmdPow,  // CmdPow (maths)
    /* 281 */ CmdExp,  // CmdExp (maths)
    /* 282 */ CmdLog,  // CmdLog (maths)
    /* 283 */ CmdLog10,  // CmdLog10 (maths)
    /* 284 */ CmdCeil,  // CmdCeil (maths)
    /* 285 */ CmdFloor,  // CmdFloor (maths)
    /* 286 */ CmdMax,
    /* 287 */ CmdMin,
    /* 288 */ CmdSign,
    /* 289 */ CmdMapHitFlags,
    /* 290 */ CmdIfBitsSet,
    /* 291 */ CmdIfBitsClear,
    /* 292 */ CmdRoundUpToMultiple,
    /* 293 */ CmdRoundDownToMultiple,
    /* 294 */ CmdSetVarOfObjectRaw,
    /* 295 */ CmdSoundSetPosition,
    /* 296 */ CmdSoundGetPosition,
    /* 297 */ CmdSoundLoopSection,
};

// Rebuilds the whole table on each call, so the result depends only on the flag and not on what
// CommandTable held before: a call with false followed by one with true puts CmdSoundPlay back at
// id 13. Handlers are only stored here, none is run. CommandTable must have room for kCommandCount
// entries, since the loop writes that many without a further check.
void FillCommandTable(bool soundEnabled) {
  // The loop and kHandlers share kCommandCount as their bound, so the copy cannot read past the
  // list. If the count is raised without adding rows, the language fills the extra places with
  // null pointers and they are copied here as they are; an id with nothing to do therefore needs
  // an explicit CmdNop, as ids 0, 27, 198, 230 and 235 have. For example id 5 takes the sixth row,
  // CmdGoto, and a program that uses command 5 jumps.
  for (int id = 0; id < kCommandCount; ++id) CommandTable[id] = kHandlers[id];
  // This has to follow the loop, which would otherwise write CmdSoundPlay over the replacement.
  // Putting a do-nothing handler in the slot, rather than null, keeps id 13 callable like any
  // other command, with its operands ignored. Only this one entry depends on the flag: the other
  // sound rows, such as 94 and 192, keep their handlers either way. The index is a plain number
  // tied to the row order above, so it must change if CmdSoundPlay ever moves.
  if (!soundEnabled) CommandTable[13] = CmdNop;
}

}  // namespace hv
