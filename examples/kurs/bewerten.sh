#!/bin/sh
# Bewertet jede Abgabe (ein Ordner je Person unter ABGABEN, Vorgabe: abgaben neben diesem Skript)
# mit den Testdateien der Aufgaben: sie kommen neben die Programme, dann prüft zam alle auf einmal.
# Aufruf: sh bewerten.sh [ABGABEN] [--format junit]
kurs=$(dirname "$0")
abgaben=${1:-$kurs/abgaben}
[ $# -gt 0 ] && shift
for person in "$abgaben"/*/; do cp "$kurs"/aufgaben/*/*.zct "$person"; done
exec zam --check "$abgaben"/*/*.zct "$@"
