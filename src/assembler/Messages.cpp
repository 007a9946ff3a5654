// The assembler's message table.
#include "assembler/Messages.h"

#include <array>

namespace zam::assembler {

namespace {

// The entry at index n - 1 is the message of error number n, so the order must follow AsmError:
// "Komma erwartet" stands at index 6 for CommaExpected = 7. Texts that end in a colon and a blank
// expect a name as suffix. One message is written as two adjacent literals, which form a single
// entry: the "e" after \xE1 would otherwise be read as a further hexadecimal digit.
constexpr std::array<std::string_view, kAsmErrorCount> kAsmErrorTable = {
    "Zahl entspricht nicht dem erwarteten Typ",
    "unerlaubtes Zahlenformat",
    "Zu viele Stellen",
    "keine g\x81ltige Registerbezeichnung",
    "Register hier nicht zugelassen",
    "zu viele Files",
    "Komma erwartet",
    "unbekanntes Symbol: ",
    "Label ist bereits definiert: ",
    "Input-File nicht gefunden",
    "Label nicht deklariert: ",
    "Textliste nicht initialisiert",
    "Zahl erwartet",
    "unbekannter Befehl: ",
    "Numerischen Ausdruck erwartet",
    "Unerwartetes Ende der Datei",
    "Als Basis nur 2, 8, 10 und 16 erlaubt",
    "Als RST-Nummer nur 0 bis 7 erlaubt",
    "Zeile l\x84nger als 255 Zeichen, Rest nicht gelesen",
    "Text ohne schlie\xE1"
    "endes Anf\x81hrungszeichen",
    "Division durch Null",
    "Klammer \")\" erwartet",
    "Lesefehler: Quelldatei nicht vollst\x84ndig gelesen",
    "Name doppelt definiert: ",
    "ENDM fehlt: ",
    "Ohne passendes IF oder MACRO: ",
    "ENDIF fehlt",
    "Nur in einem Makro erlaubt: ",
    "Ung\x81ltiger oder fehlender Name: ",
    "Zu viele Argumente f\x81r Makro: ",
    "Zu tief verschachtelt: ",
    "INCLUDE-Datei nicht gefunden: ",
    "INCLUDE-Datei schlie\xE1t sich selbst ein: ",
    "Zu viele Zeilen aus Makros, mehr als ",
};

}  // namespace

std::string_view AsmErrorText(int number) {
  // The range is checked before the subtraction, so 0, a negative number or 35 gives an empty view
  // and never reaches the table.
  if (number < 1 || number > kAsmErrorCount) return {};
  return kAsmErrorTable[static_cast<std::size_t>(number - 1)];
}

}  // namespace zam::assembler
