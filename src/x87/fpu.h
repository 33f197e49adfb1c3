#pragma once
// The emulated x87 unit: the one header of this library that code outside it includes.
//
// It brings the extended number and its bit-level helpers (x87/extended.h), the raw steps
// x87::raw::* on the x87 unit or on its exact software counterpart (x87/x87_steps.h), the
// program's control word and the status flags. Nothing here throws: each raw step reports the
// status flags of its own instruction, and the caller decides what a flag means.
//
// The program never unmasks a hardware trap: Qt and the libraries it loads would fault inside
// themselves. The control word keeps every exception masked, with a 64-bit significand and
// rounding to nearest (ties to even); a fault is seen in the flags the step reports.
//
// Every step rounds once, to extended precision (64-bit significand), under the control word in
// force, which for the whole run is kControlWord.

#include <cstdint>

// The other headers of this folder are private to the library; they refuse to be included from
// anywhere but here and the library's own sources.
#define SPARBUCH_X87_INSIDE
#include "x87/extended.h"
#include "x87/x87_steps.h"
#undef SPARBUCH_X87_INSIDE

// All six exceptions masked, 64-bit precision, round to nearest, infinity control set.
constexpr uint16_t kControlWord = 0x133F;

// Start-up: empties the register stack, clears the flags and loads kControlWord. Call once, before
// any other floating-point work (it discards whatever the x87 stack holds).
void FpuInitialize();

// The control word in force, its reserved bits (6, 7, 13-15) cleared: the unit reads bit 6 back
// as 1 whatever was loaded, so the word compares equal to kControlWord after loading it.
uint16_t FpuControlWord();

// The status word; its low six bits are the exception flags (IE DE ZE OE UE PE).
uint16_t FpuStatus();

// Clears the flags and loads word as the control word. For tests and for code that must restore a
// caller's word; the program itself keeps kControlWord.
void FpuSetControlWord(uint16_t word);

namespace x87 {

// The status flags of a step: IE (invalid operation, also a stack fault), ZE (division by zero),
// OE (overflow), and all six exception flags (IE DE ZE OE UE PE).
constexpr uint16_t kInvalid = 0x0001;
constexpr uint16_t kZeroDivide = 0x0004;
constexpr uint16_t kOverflow = 0x0008;
constexpr uint16_t kExceptionFlags = 0x003F;

} // namespace x87
