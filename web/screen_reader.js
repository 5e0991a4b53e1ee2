// What a screen reader hears of the lesson: each line it writes and the row it waits on (a
// prompt), from the transcript the interpreter tells as the lesson writes, put into a live
// region read out politely. Frames and rules drawn in characters are not read out.

// Lines kept in the region: enough to read back what was just said.
const LINES_KEPT = 40;

// Box drawing, blocks and shades: the lines and frames of a PC's screen.
const DRAWING = /[\u2500-\u259f]/g;

export function createScreenReader(region) {
    // `row`: the unfinished row so far; `said`: how much of it was said as a prompt.
    return { region, row: '', said: 0 };
}

// A run starts on a row of its own.
export function readFromStart(reader) {
    reader.row = '';
    reader.said = 0;
}

// Its words, without frames and the room around them; empty when nothing is left to read.
function wordsOf(text) {
    const words = text.replace(DRAWING, ' ').replace(/\s+/g, ' ').trim();
    return /[\p{L}\p{N}]/u.test(words) ? words : '';
}

function say(reader, text) {
    const words = wordsOf(text);
    if (!words) {
        return;
    }
    const line = document.createElement('p');
    line.textContent = words;
    reader.region.append(line);
    while (reader.region.childElementCount > LINES_KEPT) {
        reader.region.firstElementChild.remove();
    }
}

// `text` is what the lesson wrote since it last told (rows ended by "\n", a clear by "\f");
// `waiting` that it now waits on the row left unfinished, for a key or the run's end. A line
// whose start was said as a prompt says only the rest (the answer typed).
export function hearTranscript(reader, text, waiting) {
    const rows = text.split(/[\n\f]/);
    reader.row += rows.shift();
    for (const row of rows) {
        say(reader, reader.row.slice(reader.said));
        reader.row = row;
        reader.said = 0;
    }
    if (waiting) {
        say(reader, reader.row.slice(reader.said));
        reader.said = reader.row.length;
    }
}
