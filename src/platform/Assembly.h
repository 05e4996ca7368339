// The directives around a routine that is written in top-level assembly, which differ between the object formats. They
// make the routine a function to the linker and to profilers and debuggers, and keep it out of the dynamic symbols.
#pragma once

#ifdef _WIN32
#define QZ_ASSEMBLY_ROUTINE(name) ".globl " name "\n.def " name "\n.scl 2\n.type 32\n.endef\n" name ":\n"
#define QZ_ASSEMBLY_ROUTINE_END(name) ""
#else
#define QZ_ASSEMBLY_ROUTINE(name) ".globl " name "\n.hidden " name "\n.type " name ", @function\n" name ":\n"
#define QZ_ASSEMBLY_ROUTINE_END(name) ".size " name ", . - " name "\n"
#endif
