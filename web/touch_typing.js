// Typing without a hardware keyboard: the text input laid over the screen brings up a phone's or
// tablet's own keyboard when the screen is tapped, and what is typed into it (composed words
// included) becomes the PC's keys; the row of buttons below the screen gives the keys such a
// keyboard lacks. Both go through giveKey, as keys pressed on a hardware keyboard do.

import { giveKey } from './keys.js';

function characters(text) {
    return [...text];
}

// A word being composed is typed as it grows and shrinks, so that the lesson shows each letter
// at once: what changed since the last look is unmade with Backspace and typed anew. Only the
// characters the lesson was given are unmade: one the PC lacks never reached it.
function typeComposition(typing, text) {
    const before = typing.composed;
    const after = characters(text);
    let same = 0;
    while (same < before.length && same < after.length && before[same].character === after[same]) {
        same += 1;
    }
    for (const { given } of before.slice(same)) {
        if (given) {
            giveKey(typing.keyboard, 'Backspace');
        }
    }
    const typed = after.slice(same).map((character) => ({
        character,
        given: giveKey(typing.keyboard, character),
    }));
    typing.composed = [...before.slice(0, same), ...typed];
}

// Everything but a composition is given as keys at once and never enters the input, which
// stays empty.
function typeInput(typing, event) {
    if (event.isComposing || event.inputType === 'insertCompositionText') {
        return;
    }
    event.preventDefault();
    switch (event.inputType) {
        case 'insertText':
        case 'insertReplacementText':
            for (const character of characters(event.data ?? '')) {
                giveKey(typing.keyboard, character);
            }
            break;
        case 'insertLineBreak':
        case 'insertParagraph':
            giveKey(typing.keyboard, 'Enter');
            break;
        case 'deleteContentBackward':
            giveKey(typing.keyboard, 'Backspace');
            break;
        default:
            break; // pasting, cutting and the like: no key of the PC's
    }
}

function endComposition(typing, event) {
    typeComposition(typing, event.data ?? '');
    typing.composed = [];
    typing.input.value = '';
}

export function listenForTyping(keyboard, input) {
    const typing = { keyboard, input, composed: [] };
    input.addEventListener('beforeinput', (event) => typeInput(typing, event));
    input.addEventListener('input', (event) => {
        if (event.isComposing) {
            typeComposition(typing, input.value);
        }
    });
    input.addEventListener('compositionend', (event) => endComposition(typing, event));
}

// Each button of the row names its key in data-key. Pressed, it leaves the keyboard where it
// was, so that a phone's own keyboard stays up.
export function listenForKeyRow(keyboard, row) {
    row.addEventListener('pointerdown', (event) => {
        if (event.target.closest('button')) {
            event.preventDefault();
        }
    });
    row.addEventListener('click', (event) => {
        const button = event.target.closest('button[data-key]');
        if (button) {
            giveKey(keyboard, button.dataset.key);
        }
    });
}
