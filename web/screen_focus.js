// Whether the lesson still has the keyboard: when the page's window loses it (another window
// chosen, the tab put away), or the screen's input loses it where keys then go elsewhere, while
// the lesson takes keys, a note over the screen says how to go on, until the screen has the
// keyboard again. The note lies over the canvas, never in the PC's picture.

// Whether keys typed next still reach the lesson once the screen's input has lost the focus to
// `next`: a key of the touch row keeps typing for it; a page control takes the keys itself; the
// page itself passes a hardware keyboard's keys on, but a touch device's keyboard goes away.
function stillTyping(next, keys, lastPointer) {
    if (next) {
        return keys.contains(next);
    }
    return lastPointer !== 'touch' && lastPointer !== 'pen';
}

export function listenForScreenFocus(keyboard, note, keys) {
    let lastPointer = 'mouse';
    const away = () => {
        note.hidden = !keyboard.taking;
    };
    const back = () => {
        note.hidden = true;
    };
    window.addEventListener('blur', away);
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') {
            away();
        }
    });
    window.addEventListener('focus', back);
    document.addEventListener('pointerdown', (event) => {
        lastPointer = event.pointerType;
        back();
    });
    keyboard.input.addEventListener('focusin', back);
    keyboard.input.addEventListener('focusout', (event) => {
        if (!stillTyping(event.relatedTarget, keys, lastPointer)) {
            away();
        }
    });
}
