#include "commands/command_table.h"

#include "commands/handlers.h"

namespace hv {

// Handlers by command id.  An entry written as CmdNop with a name in its
// comment is a command not built yet: replace CmdNop by that name once its
// family exists.
static const CommandHandler kHandlers[kCommandCount] = {
    /*   0 */ CmdNop,
    /*   1 */ CmdOnFirstRun,
    /*   2 */ CmdNop,  // CmdAudioPlay (audio)
    /*   3 */ CmdNop,  // CmdAudioStop (audio)
    /*   4 */ CmdIfNonZero,
    /*   5 */ CmdGoto,
    /*   6 */ CmdSetVarOfObject,
    /*   7 */ CmdGetVarOfObject,
    /*   8 */ CmdEnd,
    /*   9 */ CmdRemoveObjects,  // CmdRemoveObjects (objects)
    /*  10 */ CmdStopObjects,  // CmdStopObjects (objects)
    /*  11 */ CmdStartObjects,  // CmdStartObjects (objects)
    /*  12 */ CmdClearScreenBlack,
    /*  13 */ CmdNop,  // CmdSoundPlay (audio)
    /*  14 */ CmdAdd,
    /*  15 */ CmdMultiply,
    /*  16 */ CmdLoopUntilConst,
    /*  17 */ CmdInitObject,
    /*  18 */ CmdRandomBetween,
    /*  19 */ CmdNop,  // CmdHitTestRange (hit tests)
    /*  20 */ CmdCallEvent,
    /*  21 */ CmdNop,  // CmdInputMove4 (input movement)
    /*  22 */ CmdAnd,
    /*  23 */ CmdXor,
    /*  24 */ CmdFindRemoved,  // CmdFindRemoved (objects)
    /*  25 */ CmdFindStopped,  // CmdFindStopped (objects)
    /*  26 */ CmdAddClamped,
    /*  27 */ CmdNop,
    /*  28 */ CmdNop,  // CmdApplyVelocity (motion)
    /*  29 */ CmdNop,  // CmdApplyVelocityWithParent (motion)
    /*  30 */ CmdNop,  // CmdActivateInsideMap (hit tests)
    /*  31 */ CmdNop,  // CmdStopOutsideMap (hit tests)
    /*  32 */ CmdSubtract,
    /*  33 */ CmdSubtractClamped,
    /*  34 */ CmdSpawnAtSelf3DAscending,  // CmdSpawnAtSelf3DAscending (objects)
    /*  35 */ CmdNop,  // CmdKeepInsideArea (hit tests)
    /*  36 */ CmdChangeScene,  // CmdChangeScene (system)
    /*  37 */ CmdQuit,  // CmdQuit (system)
    /*  38 */ CmdNop,  // CmdRemoveOutsideMap (hit tests)
    /*  39 */ CmdIfNotEqual,
    /*  40 */ CmdIfEqual,
    /*  41 */ CmdIfGreater,
    /*  42 */ CmdIfLess,
    /*  43 */ CmdIfGreaterOrEqual,
    /*  44 */ CmdIfLessOrEqual,
    /*  45 */ CmdApproach,
    /*  46 */ CmdNop,  // CmdVelocityToward (motion)
    /*  47 */ CmdAddRandom,
    /*  48 */ CmdNop,  // CmdSetMotion256 (motion)
    /*  49 */ CmdNop,  // CmdThrust256 (motion)
    /*  50 */ CmdFindNearestExcept,  // CmdFindNearestExcept (objects)
    /*  51 */ CmdNop,  // CmdInputMove8 (input movement)
    /*  52 */ CmdNop,  // CmdMapSetTileLinear (tile maps)
    /*  53 */ CmdNop,  // CmdContactRange (hit tests)
    /*  54 */ CmdSetAnimationSet,  // CmdSetAnimationSet (objects)
    /*  55 */ CmdNop,  // CmdAngleToObject256 (motion)
    /*  56 */ CmdNop,  // CmdMoveInDirection128 (motion)
    /*  57 */ CmdNop,  // CmdThrust128 (motion)
    /*  58 */ CmdNop,  // CmdDirectionToObject128 (motion)
    /*  59 */ CmdNop,  // CmdMoveInDirection64 (motion)
    /*  60 */ CmdNop,  // CmdThrust64 (motion)
    /*  61 */ CmdNop,  // CmdDirectionToObject64 (motion)
    /*  62 */ CmdNop,  // CmdMoveInDirection32 (motion)
    /*  63 */ CmdNop,  // CmdThrust32 (motion)
    /*  64 */ CmdNop,  // CmdDirectionToObject32 (motion)
    /*  65 */ CmdNop,  // CmdMoveInDirection16 (motion)
    /*  66 */ CmdNop,  // CmdThrust16 (motion)
    /*  67 */ CmdNop,  // CmdDirectionToObject16 (motion)
    /*  68 */ CmdGetDecimalDigit,
    /*  69 */ CmdShiftRight,
    /*  70 */ CmdShiftLeft,
    /*  71 */ CmdNop,  // CmdDistanceToObject (motion)
    /*  72 */ CmdIfActive,
    /*  73 */ CmdOr,
    /*  74 */ CmdSetVarOfObjectVar,
    /*  75 */ CmdNop,  // CmdBounceOffObjects (hit tests)
    /*  76 */ CmdNop,  // CmdMapCollide (tile maps)
    /*  77 */ CmdSpawnAtOffsetAscending,  // CmdSpawnAtOffsetAscending (objects)
    /*  78 */ CmdPauseObject,  // CmdPauseObject (objects)
    /*  79 */ CmdResumeObject,  // CmdResumeObject (objects)
    /*  80 */ CmdNop,  // CmdAnimStepForwardWrap (motion)
    /*  81 */ CmdNop,  // CmdAnimStepForwardHold (motion)
    /*  82 */ CmdStopActiveObjects,  // CmdStopActiveObjects (objects)
    /*  83 */ CmdNop,  // CmdInputAccelX (input movement)
    /*  84 */ CmdNop,  // CmdMoveToMouse (motion)
    /*  85 */ CmdNop,  // CmdApplyMotion (motion)
    /*  86 */ CmdNop,  // CmdInputMove8WithAnimation (input movement)
    /*  87 */ CmdSpawnAtSelf3DDescending,  // CmdSpawnAtSelf3DDescending (objects)
    /*  88 */ CmdSpawnAtOffsetDescending,  // CmdSpawnAtOffsetDescending (objects)
    /*  89 */ CmdCountActive,  // CmdCountActive (objects)
    /*  90 */ CmdNop,  // CmdMovePolar256 (motion)
    /*  91 */ CmdNop,  // CmdHitPushSelf (hit tests)
    /*  92 */ CmdNop,  // CmdMapSlopeFloorCentre (tile maps)
    /*  93 */ CmdNop,  // CmdHitPushOthers (hit tests)
    /*  94 */ CmdNop,  // CmdSoundStop (audio)
    /*  95 */ CmdNop,  // CmdMidiStop (audio)
    /*  96 */ CmdNop,  // CmdCdPlayTrack (audio)
    /*  97 */ CmdNop,  // CmdCdStop (audio)
    /*  98 */ CmdDivide,
    /*  99 */ CmdRecordStep,
    /* 100 */ CmdReplayStep,
    /* 101 */ CmdRecordSave,
    /* 102 */ CmdRecordLoad,
    /* 103 */ CmdRecordReset,
    /* 104 */ CmdRandomSeed,  // CmdRandomSeed (system)
    /* 105 */ CmdNop,  // CmdHitTestSides (hit tests)
    /* 106 */ CmdNop,  // CmdPlaceNextAtPolar (motion)
    /* 107 */ CmdIfInputChanged,
    /* 108 */ CmdIfAnyInput,
    /* 109 */ CmdClampMagnitude,
    /* 110 */ CmdNop,  // CmdDirectionOfVelocity16 (motion)
    /* 111 */ CmdNop,  // CmdAddPolarMotion (motion)
    /* 112 */ CmdSetDisplayScale,  // CmdSetDisplayScale (objects)
    /* 113 */ CmdNop,  // CmdThrust256Damped (motion)
    /* 114 */ CmdMulAdd,
    /* 115 */ CmdNop,  // CmdDirectionOfVelocity32 (motion)
    /* 116 */ CmdFindNearest,  // CmdFindNearest (objects)
    /* 117 */ CmdNop,  // CmdBounceInsideObjects (hit tests)
    /* 118 */ CmdNop,  // CmdEmitAtVarXY (particles)
    /* 119 */ CmdNop,  // CmdEmitAtVar (particles)
    /* 120 */ CmdPlaceAtParentInit,  // CmdPlaceAtParentInit (objects)
    /* 121 */ CmdGetParentVelocity,  // CmdGetParentVelocity (objects)
    /* 122 */ CmdAddParentVelocity,  // CmdAddParentVelocity (objects)
    /* 123 */ CmdSpawnFan,  // CmdSpawnFan (objects)
    /* 124 */ CmdNop,  // CmdMidiPlay (audio)
    /* 125 */ CmdNop,  // CmdTurnAndAccelerate (motion)
    /* 126 */ CmdJumpIfInRangeConst,
    /* 127 */ CmdCallEventIfInRange,
    /* 128 */ CmdNop,  // CmdMapGetTileAt (tile maps)
    /* 129 */ CmdNop,  // CmdMapSetTileAt (tile maps)
    /* 130 */ CmdTextBox,
    /* 131 */ CmdSetMessageFont,
    /* 132 */ CmdSetMessageColor,
    /* 133 */ CmdSetMessageFields14To16,
    /* 134 */ CmdNop,  // CmdSetNextPosition (motion)
    /* 135 */ CmdNop,  // CmdSetVelocity (motion)
    /* 136 */ CmdNop,  // CmdSetHitBox (hit tests)
    /* 137 */ CmdSaveSlot,  // CmdSaveSlot (save slots and data tables)
    /* 138 */ CmdLoadSlot,  // CmdLoadSlot (save slots and data tables)
    /* 139 */ CmdLoadGlobalFromSlot,  // CmdLoadGlobalFromSlot (save slots and data tables)
    /* 140 */ CmdTextBoxShadow,
    /* 141 */ CmdAbs,
    /* 142 */ CmdPresent,
    /* 143 */ CmdNop,  // CmdDirectionOfVelocity8 (motion)
    /* 144 */ CmdSpawnAtSelf,  // CmdSpawnAtSelf (objects)
    /* 145 */ CmdClearScreen,
    /* 146 */ CmdNop,  // CmdKeyMove4 (input movement)
    /* 147 */ CmdNop,  // CmdJoy1Move4 (input movement)
    /* 148 */ CmdNop,  // CmdJoy2Move4 (input movement)
    /* 149 */ CmdNop,  // CmdKeyMove8 (input movement)
    /* 150 */ CmdNop,  // CmdJoy1Move8 (input movement)
    /* 151 */ CmdNop,  // CmdJoy2Move8 (input movement)
    /* 152 */ CmdNop,  // CmdKeyAccelX (input movement)
    /* 153 */ CmdNop,  // CmdJoy1AccelX (input movement)
    /* 154 */ CmdNop,  // CmdJoy2AccelX (input movement)
    /* 155 */ CmdNop,  // CmdAudioVolume (audio)
    /* 156 */ CmdNop,  // CmdAudioBalance (audio)
    /* 157 */ CmdNop,  // CmdAudioPause (audio)
    /* 158 */ CmdNop,  // CmdJoyMove4 (input movement)
    /* 159 */ CmdNop,  // CmdJoyMove8 (input movement)
    /* 160 */ CmdNop,  // CmdJoyAccelX (input movement)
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
    /* 175 */ CmdNop,  // CmdIfHitBoxInRect (hit tests)
    /* 176 */ CmdSaveGlobalToSlot,  // CmdSaveGlobalToSlot (save slots and data tables)
    /* 177 */ CmdNop,  // CmdActivateInsideArea (hit tests)
    /* 178 */ CmdNop,  // CmdStopOutsideArea (hit tests)
    /* 179 */ CmdAnimationTick,  // CmdAnimationTick (objects)
    /* 180 */ CmdStartChildrenAscending,  // CmdStartChildrenAscending (objects)
    /* 181 */ CmdStartChildrenDescending,  // CmdStartChildrenDescending (objects)
    /* 182 */ CmdLoadObjectFromSlot,  // CmdLoadObjectFromSlot (save slots and data tables)
    /* 183 */ CmdSaveObjectToSlot,  // CmdSaveObjectToSlot (save slots and data tables)
    /* 184 */ CmdWriteTableCell,  // CmdWriteTableCell (save slots and data tables)
    /* 185 */ CmdWriteTableCellVar,  // CmdWriteTableCellVar (save slots and data tables)
    /* 186 */ CmdReadTableCell,  // CmdReadTableCell (save slots and data tables)
    /* 187 */ CmdGetLocalTime,  // CmdGetLocalTime (system)
    /* 188 */ CmdNop,  // CmdParticleBounceBox (particles)
    /* 189 */ CmdNop,  // CmdSetEmitterHomingTarget (particles)
    /* 190 */ CmdNop,  // CmdEmitterSetup (particles)
    /* 191 */ CmdNop,  // CmdParticleBounceCircle (particles)
    /* 192 */ CmdNop,  // CmdSoundPlayParams (audio)
    /* 193 */ CmdMod,
    /* 194 */ CmdSin256,  // CmdSin256 (maths)
    /* 195 */ CmdCos256,  // CmdCos256 (maths)
    /* 196 */ CmdNop,  // CmdMapReplaceTile (tile maps)
    /* 197 */ CmdSetSourceRect,  // CmdSetSourceRect (objects)
    /* 198 */ CmdNop,
    /* 199 */ CmdNop,  // CmdAudioSeek (audio)
    /* 200 */ CmdNop,  // CmdAudioRate (audio)
    /* 201 */ CmdZoomFromDepth,  // CmdZoomFromDepth (objects)
    /* 202 */ CmdFollowParent,  // CmdFollowParent (objects)
    /* 203 */ CmdNop,  // CmdParticleTrailHitBox (particles)
    /* 204 */ CmdSin4096,  // CmdSin4096 (maths)
    /* 205 */ CmdCos4096,  // CmdCos4096 (maths)
    /* 206 */ CmdCallEventIfElse,
    /* 207 */ CmdNop,  // CmdSetMotion4096 (motion)
    /* 208 */ CmdNop,  // CmdThrust4096 (motion)
    /* 209 */ CmdNop,  // CmdAngleToObject4096 (motion)
    /* 210 */ CmdNop,  // CmdHitTestZoomed (hit tests)
    /* 211 */ CmdNop,  // CmdContactZoomed (hit tests)
    /* 212 */ CmdNop,  // CmdHitTestZoomedZ (hit tests)
    /* 213 */ CmdRandomBetweenVars,
    /* 214 */ CmdSetColorKeyMode,
    /* 215 */ CmdNop,  // CmdMapSlopeCeilingCentre (tile maps)
    /* 216 */ CmdNop,  // CmdGetMapSize (tile maps)
    /* 217 */ CmdCycleCounter,
    /* 218 */ CmdSetDrawColor,
    /* 219 */ CmdDrawLine,
    /* 220 */ CmdDrawBox,
    /* 221 */ CmdFillBox,
    /* 222 */ CmdDrawEllipse,
    /* 223 */ CmdNop,  // CmdPointLineDistance (hit tests)
    /* 224 */ CmdNop,  // CmdMovePolar4096 (motion)
    /* 225 */ CmdNop,  // CmdAnimStepBackwardWrap (motion)
    /* 226 */ CmdNop,  // CmdAnimStepBackwardHold (motion)
    /* 227 */ CmdNop,  // CmdMapCollideKeepVelocity (tile maps)
    /* 228 */ CmdNop,  // CmdMapSlopeFloorEdge (tile maps)
    /* 229 */ CmdNop,  // CmdMapSlopeCeilingEdge (tile maps)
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
    /* 240 */ CmdNop,  // CmdSetEmitterAimObject (particles)
    /* 241 */ CmdDrawBlendLine,
    /* 242 */ CmdMapPadButtonVar,
    /* 243 */ CmdNop,  // CmdParticleHitRect (particles)
    /* 244 */ CmdNop,  // CmdParticleHitRadius (particles)
    /* 245 */ CmdNop,  // CmdSetFlatColorConst (flat colours)
    /* 246 */ CmdNop,  // CmdSetFlatColor (flat colours)
    /* 247 */ CmdNop,  // CmdSetFlatTopLeftColor (flat colours)
    /* 248 */ CmdNop,  // CmdSetFlatTopRightColor (flat colours)
    /* 249 */ CmdNop,  // CmdSetFlatBottomLeftColor (flat colours)
    /* 250 */ CmdNop,  // CmdSetFlatBottomRightColor (flat colours)
    /* 251 */ CmdNop,  // CmdHitTestGroup (hit tests)
    /* 252 */ CmdNop,  // CmdContactGroup (hit tests)
    /* 253 */ CmdNop,  // CmdParticleHitGroupBox (particles)
    /* 254 */ CmdNop,  // CmdParticleHitGroupCircle (particles)
    /* 255 */ CmdNop,  // CmdParticleHitBox (particles)
    /* 256 */ CmdNop,  // CmdParticleHitCircle (particles)
    /* 257 */ CmdPathStep,  // CmdPathStep (path)
    /* 258 */ CmdNop,  // CmdRideObject (motion)
    /* 259 */ CmdNop,  // CmdBallCollision (hit tests)
    /* 260 */ CmdNop,  // CmdMapBounce (tile maps)
    /* 261 */ CmdLoopUntilVar,
    /* 262 */ CmdJumpIfInRangeVar,
    /* 263 */ CmdNop,  // CmdGetEmitterCounts (particles)
    /* 264 */ CmdPauseRange,  // CmdPauseRange (objects)
    /* 265 */ CmdResumeRange,  // CmdResumeRange (objects)
    /* 266 */ CmdClearInput,
    /* 267 */ CmdNop,  // CmdRemoveOutsideArea (hit tests)
    /* 268 */ CmdNop,  // CmdAudioPosition (audio)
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
    /* 289 */ CmdNop,  // CmdMapHitFlags (tile maps)
    /* 290 */ CmdIfBitsSet,
    /* 291 */ CmdIfBitsClear,
    /* 292 */ CmdRoundUpToMultiple,
    /* 293 */ CmdRoundDownToMultiple,
    /* 294 */ CmdSetVarOfObjectRaw,
    /* 295 */ CmdNop,  // CmdSoundSetPosition (audio)
    /* 296 */ CmdNop,  // CmdSoundGetPosition (audio)
    /* 297 */ CmdNop,  // CmdSoundLoopSection (audio)
};

void FillCommandTable(bool soundEnabled) {
  for (int id = 0; id < kCommandCount; ++id) CommandTable[id] = kHandlers[id];
  if (!soundEnabled) CommandTable[13] = CmdNop;
}

}  // namespace hv
