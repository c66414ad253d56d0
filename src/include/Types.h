#ifndef DRAV_TYPES_H
#define DRAV_TYPES_H

// Basic type names of the analyser's signatures; widths are fixed on every
// platform the analyser is built for (Linux, LP64).
typedef int            Int;
typedef unsigned int   UInt;
typedef char           Char;
typedef bool           Bool;
typedef unsigned char  UChar;
typedef short          Short;
typedef unsigned short UShort;

#endif
