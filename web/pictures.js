// Screen images made on the page of a teacher's picture, by the interpreter's own code, as
// `tovek --make-screen` makes them: offered while lessons are chosen, shown as the lesson will
// show them, and saved as a download, NAME.SCR, for the lesson folder (the browser cannot
// write into a folder of the disk).

import { download } from './download.js';

// Pictures are told from lesson files by what the browser says they are, or their names; what
// they hold is the interpreter's to judge.
export function isPicture(file) {
    return /^image\//.test(file.type) || /\.(png|jpe?g|gif|bmp)$/i.test(file.name);
}

// house.jpg gives HOUSE.SCR, as DOS names are written.
function imageName(pictureName) {
    const base = pictureName.replace(/\.[^.]*$/, '') || 'PICTURE';
    return `${base.toUpperCase()}.SCR`;
}

// The screen image of the picture, and its preview as ImageData; an Error saying why not.
function makeScreen(tovek, bytes, mode, dither) {
    const address = tovek._malloc(Math.max(bytes.length, 1));
    tovek.HEAPU8.set(bytes, address);
    let made;
    try {
        made = tovek.ccall(
            'tovek_web_make_screen',
            'number',
            ['number', 'number', 'string', 'string'],
            [address, bytes.length, mode, dither],
        );
    } finally {
        tovek._free(address);
    }
    if (!made) {
        throw new Error(tovek.ccall('tovek_web_made_problem', 'string', [], []));
    }
    const at = (name) => tovek.ccall(name, 'number', [], []);
    const image = at('tovek_web_made_image');
    const preview = at('tovek_web_made_preview');
    const width = at('tovek_web_made_preview_width');
    const height = at('tovek_web_made_preview_height');
    // Copies: the module's memory is used again for the next image.
    const memory = tovek.HEAPU8;
    const pixels = new Uint8ClampedArray(memory.slice(preview, preview + width * height * 4));
    return {
        image: memory.slice(image, image + at('tovek_web_made_image_size')),
        preview: new ImageData(pixels, width, height),
    };
}

// view: { section, name, mode, dither, preview, save }; say(words) shows a problem.
export function createPictureMaker(view, say) {
    const maker = { view, say, tovek: null, picture: null, made: null };
    view.mode.addEventListener('change', () => remake(maker));
    view.dither.addEventListener('change', () => remake(maker));
    view.save.addEventListener('click', () => {
        if (maker.made) {
            download(maker.made.name, maker.made.image, 'application/octet-stream');
        }
    });
    return maker;
}

export function closePictureMaker(maker) {
    maker.picture = null;
    maker.made = null;
    maker.view.section.hidden = true;
}

// The picture file, read and made into a screen image with the mode and dithering chosen.
export async function offerPicture(maker, tovek, file) {
    closePictureMaker(maker);
    maker.tovek = tovek;
    maker.picture = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    remake(maker);
}

function remake(maker) {
    const { view, picture } = maker;
    if (!picture) {
        return;
    }
    try {
        const made = makeScreen(maker.tovek, picture.bytes, view.mode.value, view.dither.value);
        maker.made = { ...made, name: imageName(picture.name) };
    } catch (problem) {
        closePictureMaker(maker);
        maker.say(`${picture.name} makes no screen image: ${problem.message}`);
        return;
    }
    maker.say('');
    view.name.textContent = picture.name;
    view.save.textContent = `Save ${maker.made.name}`;
    view.preview.width = maker.made.preview.width;
    view.preview.height = maker.made.preview.height;
    view.preview.getContext('2d').putImageData(maker.made.preview, 0, 0);
    view.section.hidden = false;
}
