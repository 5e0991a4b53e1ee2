// The tour as the page's tests take it: its keys, as tests/tour gives them (the name, Enter for
// the picture and after it, the name again, the three answers, "yes" to the notes and the keys
// that take the run through them), and its record sheet.
export const TO_PICTURE = 'Ann\n\n';
export const TO_TEXT_SCREEN = '\nAnn\n';
export const TO_END = 'green\n6\nmars\nyes\nN\nx';
export const RECORD_SHEET = 'examples/tour-record.txt';

// The lines of a record sheet that say when: they follow the clock, the rest must not.
export function withoutTimes(sheet) {
    return sheet.toString('latin1').replace(/^(DATE|TIME ON|TIME OFF)\.+.*$/gm, '$1 (when)');
}
