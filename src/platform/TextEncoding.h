// The two encodings of text files and file names: code page 437, one byte for each character as
// the PC has it (the program's own form, and its files' unless told otherwise), and UTF-8, as a
// Linux student's files are (the key ZEICHENSATZ:UTF8 of CONFIG.ZAM).
//
// A text as the program holds it is a string of TextChars, one for each character, so that a
// column, a cursor step, a deletion and the 255 characters of a line count characters whatever
// encoding the file has:
//
//   0x00..0xFF        the character that code page 437 has at that byte. A code page 437 file
//                     gives every byte so. A UTF-8 file gives ASCII (the control characters, the
//                     tab 9 and Ctrl-Z 26 included) as itself and every character of the upper
//                     half as its byte: "ä" (C3 A4) is 0x84, "─" (E2 94 80) is 0xC4, a no-break
//                     space is 0xFF. A typed character is its byte already, so "ö" typed is 0x94
//                     and is written to a UTF-8 file as C3 B6.
//   kForeign + cp     a character of a UTF-8 file that code page 437 lacks ("€", "→", an emoji, a
//                     combining accent), kept as its code point. The smiley and the other glyphs
//                     that the PC draws for the control bytes count here too: in a text the byte 1
//                     is a control character, not a smiley.
//   kRawByte + b      a byte of a UTF-8 file that is no part of a valid sequence (a lone
//                     continuation byte such as a code page 437 "ä", 0x84; a sequence cut short;
//                     an overlong form; a surrogate; a code above 10FFFF), kept as that byte.
//
// Decoding a file's bytes and encoding the TextChars again gives the same bytes, whatever they
// are: a valid sequence has only one form, and every other byte stands for itself. A tab is the
// character 9 in both encodings; how wide it is drawn is the editor's business (to the next
// multiple of eight columns with the key).
//
// Where a TextChar meets code page 437 only (the assembler's lexer, a listing, a message), it
// becomes one byte: a character of the table is its byte, a foreign character that a byte of the
// upper half draws (a Greek beta for the sharp s) is that byte, any other foreign character is
// the placeholder 0xFE ("■"), and a raw byte is that byte (so an old code page 437 file read as
// UTF-8 still shows and assembles its umlauts). On the screen a foreign character may also take
// the cell of a control byte whose glyph it is ("☺", "→"): a cell only shows, it is never read as
// a control character.
//
// The editor holds its lines in this form (platform/TextEncoding is where lines are decoded when
// loaded and encoded when saved): each line a string of TextChars with the line end it had in
// the file (CR LF, LF or CR), and whether the file's last line had one; a line longer than 255
// characters becomes pieces of 255 that are joined again on saving as long as they stand
// together, so that a file loaded and saved without an edit comes back byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zam::platform {

enum class TextEncoding : std::uint8_t { Cp437, Utf8 };

using TextChar = char32_t;
using TextString = std::u32string;
using TextView = std::u32string_view;

inline constexpr TextChar kForeign = 0x01000000;  // + the code point
inline constexpr TextChar kRawByte = 0x02000000;  // + the byte
// What stands in code page 437 for a character it lacks: "■".
inline constexpr std::uint8_t kPlaceholder = 0xFE;

constexpr bool IsForeign(TextChar c) { return c >= kForeign && c < kRawByte; }
constexpr bool IsRawByte(TextChar c) { return c >= kRawByte; }

// The characters of a file's bytes (Ctrl-Z and line ends included: splitting into lines is the
// reader's), and the bytes of characters. In code page 437 each byte is its character and each
// character up to 0xFF its byte; a character above that (only a UTF-8 text holds one) is written
// as its code page 437 byte.
TextString DecodeText(std::string_view bytes, TextEncoding encoding);
std::string EncodeText(TextView text, TextEncoding encoding);
// The bytes of one character into `bytes` (no memory is taken: a signal handler may call it once
// a text has been encoded before); their number.
std::size_t EncodeChar(TextChar c, TextEncoding encoding, char (&bytes)[4]);

// The one code page 437 byte of a character in a text, as described above: never a control byte
// for a foreign character.
std::uint8_t Cp437ByteOf(TextChar c);
// The byte of the screen cell that shows a character: as Cp437ByteOf, but a foreign character
// whose glyph a control byte has takes that byte.
std::uint8_t GlyphOf(TextChar c);
// True for a foreign character that no cell shows (GlyphOf gives the placeholder for it).
bool LacksGlyph(TextChar c);

// A file's text in code page 437, one byte for each character (Cp437ByteOf): the form in which the
// assembler reads a source. A code page 437 text stays as it is.
std::string TextToCp437(std::string_view bytes, TextEncoding encoding);
// Code page 437 text (a message, a listing line, a typed name) in the encoding: each byte of the
// upper half becomes its character; ASCII and the control characters stay as they are.
std::string Cp437ToText(std::string_view cp437, TextEncoding encoding);

// The small letter of a capital: of the ASCII letters and of the Latin-1 range (Ä and ä, Ü and ü,
// É and é, À and à, whether code page 437 has the one or the other); every other character is
// itself.
TextChar FoldLetterCase(TextChar c);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// How the host spells the names of files. The program holds every name as typed, in code page 437
// (so that the screen shows it as typed); with UTF-8, the name that reaches the host's file system
// is its UTF-8 form, so "ÜBUNG.ZAM" (9A 42 ...) opens "Übung.zam" (C3 9C 62 ...) and a new file of
// that name is spelt so, and a name that differs only in letter case also matches in the letters
// of the Latin-1 range (ü and Ü). A name that is valid UTF-8 already is the host's own spelling
// (a path from the command line, the program's directory, PATH) and is taken as it is. The
// setting is the process's, like its current directory: the monitor sets it from CONFIG.ZAM at
// start-up; code page 437, the default, passes every name on byte for byte.
void SetFileNameEncoding(TextEncoding encoding);
TextEncoding FileNameEncoding();
// A name as the host spells it (in the current setting).
std::string HostFileName(std::string_view name);
// A name as the screen shows it, in code page 437: with UTF-8 names, one that is the host's own
// spelling already (valid UTF-8: the program's directory, a name found on the disk) in its
// characters; a name as typed, and every name with code page 437 names, as it is.
std::string ShownFileName(std::string_view name);

}  // namespace zam::platform
