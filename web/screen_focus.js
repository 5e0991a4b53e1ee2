// Whether the lesson still has the keyboard: when the page's window loses it (another window
// chosen, the tab put away) while the lesson takes keys, a note over the screen says how to go
// on, until the page has the keyboard again. The note lies over the canvas, never in the PC's
// picture.

export function listenForScreenFocus(keyboard, note) {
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
    document.addEventListener('pointerdown', back);
}
