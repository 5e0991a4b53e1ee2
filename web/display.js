// The PC's display on the page: the pictures the interpreter renders (the same pixels as a
// screenshot) are put into the canvas at their own size, and the canvas is shown as large as
// its room allows (screen_fit.js).

import { keepScreenFitted } from './screen_fit.js';

// What blinks is lit for 16 frames of the PC's 60 Hz and dark for 16, about 1.9 Hz.
const BLINK_HALF_MS = (16 * 1000) / 60;

// `place` says where the screen lies: see fitScreen.
export function createDisplay(canvas, place) {
    return {
        canvas,
        fit: keepScreenFitted(canvas, place),
        context: canvas.getContext('2d'),
        render: null,
        shown: { generation: null, half: null },
        drawPending: false,
        blinkTimer: 0,
        blinkStart: performance.now(),
        // Asked for less motion, what blinks stays lit: the cursor and blinking text steady.
        steady: matchMedia('(prefers-reduced-motion: reduce)'),
    };
}

// The interpreter's rendering, once the module is there.
export function connectDisplay(display, tovek) {
    display.render = {
        picture: tovek.cwrap('tovek_web_picture', 'number', ['number', 'number']),
        width: tovek.cwrap('tovek_web_picture_width', 'number', []),
        height: tovek.cwrap('tovek_web_picture_height', 'number', []),
        blinks: tovek.cwrap('tovek_web_blinks', 'number', []),
        generation: tovek.cwrap('tovek_web_display_generation', 'number', []),
        memory: () => tovek.HEAPU8,
    };
    display.steady.addEventListener('change', () => displayChanged(display));
}

// The display may look different: drawn at the next frame, once however often it is said.
export function displayChanged(display) {
    if (display.drawPending || !display.render) {
        return;
    }
    display.drawPending = true;
    requestAnimationFrame(() => {
        display.drawPending = false;
        drawDisplay(display);
    });
}

// Blinking starts lit whenever a run starts, as a PC's display does when it is switched on.
export function restartBlink(display) {
    display.blinkStart = performance.now();
    display.shown.half = null;
}

// Which half of the blink the display shows now: 'still' when nothing blinks (characters lit,
// no cursor, as a screenshot), else 'lit' or 'dark' for characters and cursor together.
function blinkHalf(display, blinks, now) {
    if (!blinks) {
        return 'still';
    }
    if (display.steady.matches) {
        return 'lit';
    }
    const halves = Math.floor((now - display.blinkStart) / BLINK_HALF_MS);
    return halves % 2 === 0 ? 'lit' : 'dark';
}

function drawDisplay(display) {
    const render = display.render;
    const blinks = render.blinks() !== 0;
    const now = performance.now();
    const half = blinkHalf(display, blinks, now);
    const generation = render.generation();
    if (generation !== display.shown.generation || half !== display.shown.half) {
        putPicture(display, half);
        display.shown = { generation, half };
    }
    if (blinks && !display.steady.matches) {
        scheduleBlinkTurn(display, now);
    }
}

function putPicture(display, half) {
    const render = display.render;
    const characters = half === 'dark' ? 0 : 1;
    const cursor = half === 'lit' ? 1 : 0;
    const address = render.picture(characters, cursor);
    const width = render.width();
    const height = render.height();
    const pixels = new Uint8ClampedArray(render.memory().buffer, address, width * height * 4);
    const canvas = display.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        display.fit();
    }
    display.context.putImageData(new ImageData(pixels, width, height), 0, 0);
}

function scheduleBlinkTurn(display, now) {
    if (display.blinkTimer) {
        return;
    }
    const intoHalf = (now - display.blinkStart) % BLINK_HALF_MS;
    display.blinkTimer = setTimeout(() => {
        display.blinkTimer = 0;
        displayChanged(display);
    }, BLINK_HALF_MS - intoHalf + 1);
}
