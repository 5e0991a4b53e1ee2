// The keyboard: key presses on the screen become the PC's keys. Keys pressed while the
// interpreter is still loading wait here, in order, and reach it once it is there.

const SHIFT = 1;
const CTRL = 2;
const ALT = 4;

export function createKeyboard(canvas) {
    return { canvas, send: null, waiting: [], taking: false };
}

// Keys are taken only while a run is coming or going on: a key pressed at the end of a run
// would otherwise be kept for the next one.
export function takeKeys(keyboard, taking) {
    keyboard.taking = taking;
    if (!taking) {
        keyboard.waiting = [];
    }
}

// The key's name (UTF-8, ended by a 0) goes to the module through a buffer of its own memory,
// not through ccall: ccall, called while a run waits for a key, takes the run's promise of its
// status over as its own, and the run would never be seen to end.
const KEY_NAME_ROOM = 64;

function keySender(tovek) {
    const press = tovek.cwrap('tovek_web_key', 'number', ['number', 'number']);
    const buffer = tovek._malloc(KEY_NAME_ROOM);
    const encoder = new TextEncoder();
    return (key, modifiers) => {
        const name = encoder.encode(`${key}\0`);
        if (name.length > KEY_NAME_ROOM) {
            return 0; // no key of the PC has a name that long
        }
        tovek.HEAPU8.set(name, buffer);
        return press(buffer, modifiers);
    };
}

export function connectKeyboard(keyboard, tovek) {
    keyboard.send = keySender(tovek);
    for (const [key, modifiers] of keyboard.waiting) {
        keyboard.send(key, modifiers);
    }
    keyboard.waiting = [];
}

export function listenForKeys(keyboard) {
    const canvas = keyboard.canvas;
    canvas.addEventListener('keydown', (event) => pressKey(keyboard, event));
    canvas.addEventListener('mousedown', () => canvas.focus());
}

function modifiersOf(event) {
    return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0);
}

function pressKey(keyboard, event) {
    if (!keyboard.taking || event.isComposing || event.metaKey) {
        return;
    }
    const modifiers = modifiersOf(event);
    if (keyboard.send) {
        if (keyboard.send(event.key, modifiers)) {
            event.preventDefault();
        }
        return;
    }
    // Before the interpreter is there it cannot say which keys are the PC's: what is typed at
    // the name prompt (characters, Enter, Backspace) is kept for it, the rest stays the browser's.
    const typed = [...event.key].length === 1 || event.key === 'Enter' || event.key === 'Backspace';
    if (typed && (modifiers & (CTRL | ALT)) === 0) {
        keyboard.waiting.push([event.key, modifiers]);
        event.preventDefault();
    }
}
