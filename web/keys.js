// The keyboard: keys pressed anywhere on the page while a lesson runs become the PC's keys, as do
// the characters typed into the screen's own input (see touch_typing.js). Keys pressed while the
// interpreter is still loading wait here, in order, and reach it once it is there.

const SHIFT = 1;
const CTRL = 2;
const ALT = 4;

// `input` is the text input laid over the screen, the one input of the page whose keys are the
// lesson's.
export function createKeyboard(input) {
    return { input, send: null, waiting: [], taking: false };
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

// The key named as the browser names keys ('a', 'Enter', 'F1') goes to the lesson; true when
// it is one of the PC's keys, and so no longer the browser's.
export function giveKey(keyboard, key, modifiers = 0) {
    if (!keyboard.taking) {
        return false;
    }
    if (keyboard.send) {
        return keyboard.send(key, modifiers) !== 0;
    }
    // Before the interpreter is there it cannot say which keys are the PC's: what is typed at
    // the name prompt (characters, Enter, Backspace) is kept for it, the rest stays the browser's.
    const typed = [...key].length === 1 || key === 'Enter' || key === 'Backspace';
    if (typed && (modifiers & (CTRL | ALT)) === 0) {
        keyboard.waiting.push([key, modifiers]);
        return true;
    }
    return false;
}

// The page's own controls keep their keys (a name typed in a file chooser, Enter on a button);
// every other key pressed on the page is the lesson's.
function isPageControl(keyboard, target) {
    const control = target.closest?.('input, textarea, select, button, a[href]');
    return Boolean(control) && control !== keyboard.input;
}

// Tab and Shift+Tab move between the screen and the page's controls, as on any page: a lesson
// never acts on them (a typed answer leaves a tab out, and any key ends a page of text).
function movesFocus(event) {
    return event.key === 'Tab' && !event.ctrlKey && !event.altKey;
}

export function listenForKeys(keyboard) {
    document.addEventListener('keydown', (event) => {
        if (!isPageControl(keyboard, event.target) && !movesFocus(event)) {
            pressKey(keyboard, event);
        }
    });
}

function modifiersOf(event) {
    return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0);
}

// A key still being composed (a dead key, an on-screen keyboard's word) comes as the text it
// makes, through the screen's input.
function pressKey(keyboard, event) {
    if (event.isComposing || event.metaKey) {
        return;
    }
    if (giveKey(keyboard, event.key, modifiersOf(event))) {
        event.preventDefault();
    }
}
