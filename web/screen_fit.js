// The screen's size on the page: as large as the room below the header allows, its shape kept,
// whatever the device. The canvas holds the picture as a screenshot draws it; the page's CSS
// shows it larger or smaller, never smoothed when it is shown larger (style.css).

// A whole number of device pixels for each of the picture's pixels keeps them all one size, and
// is chosen when one of at least 2 fills this much of the room; else the picture fills the room,
// its pixels sharp though a device pixel apart in size.
const WHOLE_FILLS = 0.9;

// A little of the page's ground is left below the screen, so that its edge shows.
const GROUND_BELOW_PX = 8;

// Device pixels for each of the picture's pixels, in a room of `room` device pixels.
export function screenScale(picture, room) {
    const fits = Math.min(room.width / picture.width, room.height / picture.height);
    const whole = Math.floor(fits);
    return whole >= 2 && whole >= fits * WHOLE_FILLS ? whole : fits;
}

// The room is the section's width, and the window's height below the screen's top, less the
// touch keys where they go (below the screen, or in a column beside it: style.css says which),
// so that the whole screen is seen with the page scrolled to its top. What the run leaves (its
// end, the files written) takes what is left beside or below: none of the screen's room.
// `place` names the section, the screen's box, what lies above it and the touch keys.
function screenRoom({ section, box, keys }) {
    const top = box.getBoundingClientRect().top + window.scrollY;
    let width = section.clientWidth;
    let height = window.innerHeight - top - GROUND_BELOW_PX;
    if (getComputedStyle(keys).getPropertyValue('--keys-go').trim() === 'beside') {
        width -= keys.offsetWidth + parseFloat(getComputedStyle(keys.parentElement).columnGap);
    } else {
        height -= keys.offsetHeight;
    }
    return { width: Math.max(width, 0), height: Math.max(height, 0) };
}

export function fitScreen(canvas, place) {
    const ratio = window.devicePixelRatio || 1;
    const room = screenRoom(place);
    const scale = screenScale(canvas, { width: room.width * ratio, height: room.height * ratio });
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
    // Shown smaller than drawn, a smoothed picture keeps thin lines that a sharp one drops.
    canvas.dataset.scale = scale >= 1 ? 'sharp' : 'smooth';
}

// Fitted again whenever the room may have changed: the window, the page's width, the height of
// what lies above the screen (the header, with its buttons of the moment), the mode.
export function keepScreenFitted(canvas, place) {
    const fit = () => fitScreen(canvas, place);
    window.addEventListener('resize', fit);
    const watch = new ResizeObserver(fit);
    watch.observe(place.section);
    watch.observe(place.above);
    return fit;
}
