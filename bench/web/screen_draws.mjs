// What the page draws on its screen, seen from outside it: every picture put into the screen's
// canvas is kept with the moment it was put there, and afterwards the first of them that shows
// a given screen is found. The page itself is not changed.

// Runs in the page before its own scripts (evaluateOnNewDocument). The display puts each new
// picture with putImageData in an animation frame; its pixels are copied, as the next picture
// is made in the same memory.
export function keepScreenDraws(limit) {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    const draws = [];
    window.benchScreenDraws = draws;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...where) {
        put.call(this, image, ...where);
        if (this.canvas.id === 'screen' && draws.length < limit) {
            const { width, height } = image;
            draws.push({ at: performance.now(), width, height, pixels: image.data.slice() });
        }
    };
}

// Runs in the page: the moment (ms from the navigation's start) of the first kept picture with
// the pixels of the PNG at `address`, apart from one character cell (the cursor, lit or dark,
// which a screenshot never shows); null while none has. Also when the load event came.
export async function firstDrawOf(address) {
    const image = new Image();
    image.src = address;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const cellWidth = canvas.width / 80;
    const cellHeight = canvas.height / 25;
    const showsIt = (draw) => {
        if (draw.width !== canvas.width || draw.height !== canvas.height) {
            return false;
        }
        const got = draw.pixels;
        const differs = (at) =>
            got[at] !== want[at] || got[at + 1] !== want[at + 1] || got[at + 2] !== want[at + 2];
        let [left, top, right, bottom] = [Infinity, Infinity, -1, -1];
        for (let at = 0; at < want.length; at += 4) {
            if (differs(at)) {
                const x = (at / 4) % canvas.width;
                const y = Math.floor(at / 4 / canvas.width);
                [left, top] = [Math.min(left, x), Math.min(top, y)];
                [right, bottom] = [Math.max(right, x), Math.max(bottom, y)];
            }
        }
        return right - left < cellWidth && bottom - top < cellHeight;
    };
    const first = window.benchScreenDraws.find(showsIt);
    const [navigation] = performance.getEntriesByType('navigation');
    return {
        drawn: first ? first.at : null,
        draws: window.benchScreenDraws.length,
        load: navigation.loadEventStart,
    };
}
