// The page: opens a lesson pack (from the address, chosen, dropped, or the built-in tour),
// runs its lessons in the interpreter on the canvas, and keeps what they write; a picture
// chosen or dropped instead is made a screen image. Opened for a class, it sends the records
// its lessons mark to the classroom server.
//   index.html                               offers the ways to open lessons, and pictures
//   index.html?start=tour.tvk                runs the tour at once
//   index.html?pack=lessons.zip&start=A.TVK  runs A.TVK of the zip beside the page
//   /?pack=/c/CODE/packs/P&start=A.TVK&class=CODE  runs it for the class (the class link's way)

import { connectDisplay, createDisplay, displayChanged, restartBlink } from './display.js';
import { connectKeyboard, createKeyboard, listenForKeys, takeKeys } from './keys.js';
import { layOutLessonFolder, sameFiles, writtenFiles } from './lesson_folder.js';
import {
    lessonPrograms,
    packFromAddress,
    packFromDrop,
    packFromFileList,
    tourPack,
} from './packs.js';
import { openDatabase } from './database.js';
import { closePictureMaker, createPictureMaker, isPicture, offerPicture } from './pictures.js';
import { classFromAddress, createOutbox, keepRecord, startOutbox } from './record_outbox.js';
import { showRecords } from './records_view.js';
import { loadWrittenFiles, saveWrittenFiles } from './saved_files.js';
import { createSavedSheets, showSavedSheets } from './saved_sheets.js';
import { listenForScreenFocus } from './screen_focus.js';
import { createScreenReader, hearTranscript, readFromStart } from './screen_reader.js';
import { listenForKeyRow, listenForTyping } from './touch_typing.js';
import { showWrittenFiles } from './written_list.js';

// While a lesson runs, what it wrote is kept this often, so that a closed tab loses little.
const KEEP_EVERY_MS = 3000;

// The tour's first lesson program, from which it calls the others.
const TOUR_START = 'tour.tvk';

function byId(id) {
    return document.getElementById(id);
}

function createPage() {
    const canvas = byId('screen');
    const typing = byId('screen-typing');
    const page = {
        view: {
            lessonName: byId('lesson-name'),
            choose: byId('choose'),
            programs: byId('programs'),
            programList: byId('program-list'),
            display: byId('display'),
            runEnd: byId('run-end'),
            diagnostics: byId('diagnostics'),
            problem: byId('problem'),
            written: byId('written'),
            writtenList: byId('written-list'),
            stop: byId('stop'),
            runAgain: byId('run-again'),
            otherLesson: byId('other-lesson'),
            touchKeys: byId('touch-keys'),
            screenAway: byId('screen-away'),
            records: {
                section: byId('records'),
                status: byId('records-status'),
                refusedList: byId('refused-records'),
            },
        },
        display: createDisplay(canvas, {
            section: byId('display'),
            box: byId('screen-box'),
            above: document.querySelector('header'),
            keys: byId('touch-keys'),
        }),
        reader: createScreenReader(byId('lesson-words')),
        keyboard: createKeyboard(typing),
        typing,
        interpreter: null,
        tovek: null,
        pack: null,
        start: null,
        written: new Map(),
        // False while the files written before could not be read (the database kept shut by
        // another tab): what this run writes is only shown then, lest it replace them.
        keepsWritten: true,
        running: false,
        // Whether the interpreter has begun the run, and so takes a stop; a Stop clicked before
        // is kept until then.
        runBegun: false,
        stopAsked: false,
        // The lesson folder of the run going on (see layOutLessonFolder), whose files are kept
        // as it writes them; null between runs.
        folder: null,
        diagnostics: [],
        // The class the page was opened for, { code, pack }, or null, and the records of the
        // run going on as they are put in the outbox.
        classroom: classFromAddress(new URLSearchParams(location.search)),
        recordsKept: [],
        // Whether any record is still on its way, in the outbox or in memory before it, so that
        // closing the tab asks first.
        recordsWaiting: false,
        recordsInMemory: new Set(),
        // Settled if a tab open on the page from before keeps the database shut (see
        // openBrowserDatabase).
        databaseBlocked: null,
    };
    page.outbox = createOutbox({
        onChange: (records, problem) => {
            page.recordsWaiting = records.some((record) => record.state === 'waiting');
            showRecords(page.view.records, records, problem, page.classroom !== null);
        },
        onFailure: (problem) =>
            sayProblem(page, `The records to send could not be read: ${problem.message}`),
    });
    const pictureView = {
        section: byId('picture'),
        name: byId('picture-name'),
        mode: byId('picture-mode'),
        dither: byId('picture-dither'),
        preview: byId('picture-preview'),
        save: byId('save-picture'),
    };
    page.pictures = createPictureMaker(pictureView, (words) => sayProblem(page, words));
    const savedView = {
        section: byId('saved-sheets'),
        packs: byId('saved-packs'),
        said: byId('saved-sheets-said'),
        confirm: {
            dialog: byId('confirm-delete'),
            words: byId('confirm-delete-words'),
            records: byId('confirm-delete-records'),
            keep: byId('confirm-delete-keep'),
            remove: byId('confirm-delete-yes'),
        },
    };
    page.savedSheets = createSavedSheets(savedView, (problem) =>
        sayProblem(page, `The record sheets kept here could not be read: ${problem.message}`),
    );
    return page;
}

// The browser's database opens before anything reads it. A tab open on the page from before
// keeps it shut until that tab is closed: the page says so, and lessons run on meanwhile, their
// records held in memory and kept (then sent) once the database opens.
function openBrowserDatabase(page) {
    let blocked = false;
    page.databaseBlocked = new Promise((resolve) => {
        openDatabase(() => {
            blocked = true;
            sayProblem(
                page,
                'Another tab of this page, opened before, must be closed: until then the ' +
                    'records marked here wait in this tab, and the files lessons write are ' +
                    'not kept.',
            );
            resolve();
        }).then(
            () => blocked && sayProblem(page, ''),
            () => {}, // said by the first reader that fails
        );
    });
}

// The interpreter module, made once; every run of the page goes through it, one at a time.
function startInterpreter(page) {
    if (typeof createTovek !== 'function') {
        const missing = new Error('The interpreter (tovek.js) could not be loaded.');
        page.interpreter = Promise.reject(missing);
        page.interpreter.catch((problem) => sayProblem(page, problem.message));
        return;
    }
    page.interpreter = createTovek({
        print() {},
        printErr(text) {
            page.diagnostics.push(text);
            console.warn(text);
        },
        onDisplayChanged() {
            displayChanged(page.display);
        },
        onProgramOpened(name) {
            page.view.lessonName.textContent = name;
            document.title = `${name} · tovek`;
        },
        onRecordAdded(sheet, bytes, program) {
            sendRecord(page, sheet, bytes, program);
        },
        onTranscript(text, waiting) {
            hearTranscript(page.reader, text, waiting);
        },
    }).then((tovek) => {
        connectDisplay(page.display, tovek);
        connectKeyboard(page.keyboard, tovek);
        page.tovek = tovek;
        return tovek;
    });
    page.interpreter.catch((problem) =>
        sayProblem(page, `The interpreter could not be started: ${problem.message}`),
    );
}

// A record marked on a page opened for a class goes to the class; elsewhere the record sheet
// kept in the browser is all there is.
function sendRecord(page, sheet, bytes, lesson) {
    if (!page.classroom) {
        return;
    }
    const { code, pack } = page.classroom;
    const kept = keepRecord(page.outbox, { code, pack, sheet, bytes, lesson })
        .catch((problem) =>
            sayProblem(page, `The record could not be kept to send: ${problem.message}`),
        )
        .finally(() => page.recordsInMemory.delete(kept));
    page.recordsInMemory.add(kept);
    page.recordsKept.push(kept);
}

function showOnly(page, sectionName) {
    for (const name of ['choose', 'programs', 'display']) {
        page.view[name].hidden = name !== sectionName;
    }
}

// The ways to open lessons, and the record sheets this browser keeps.
function showOpeningPage(page) {
    showOnly(page, 'choose');
    setRunState(page, 'choosing');
    showSavedSheets(page.savedSheets).catch(page.savedSheets.onFailure);
}

function sayProblem(page, words) {
    page.view.problem.textContent = words;
    page.view.problem.hidden = !words;
}

function setRunState(page, state) {
    document.body.dataset.run = state;
    page.running = state === 'running';
    page.view.stop.hidden = state !== 'running';
    page.view.runAgain.hidden = state !== 'ended';
    page.view.otherLesson.hidden = state !== 'ended';
}

// The screen is shown, and takes the keys, as soon as it is known that a lesson will run.
function showScreen(page) {
    showOnly(page, 'display');
    takeKeys(page.keyboard, true);
    page.typing.focus();
    page.display.fit();
}

async function openPack(page, pack, start) {
    page.pack = pack;
    try {
        const unread = page.databaseBlocked.then(() => null);
        const kept = await Promise.race([loadWrittenFiles(pack.key), unread]);
        page.keepsWritten = kept !== null;
        page.written = kept ?? new Map();
    } catch (problem) {
        page.keepsWritten = true;
        page.written = new Map();
        sayProblem(page, `The files written before could not be read back: ${problem.message}`);
    }
    showWrittenFiles(page.view.written, page.view.writtenList, page.written);
    const programs = lessonPrograms(pack);
    if (start || programs.length === 1) {
        await runLesson(page, start || programs[0]);
    } else if (programs.length === 0) {
        showOpeningPage(page);
        sayProblem(page, `There is no lesson program (a .tvk file) in ${pack.name}.`);
    } else {
        offerPrograms(page, programs);
    }
}

function offerPrograms(page, programs) {
    page.view.programList.replaceChildren(
        ...programs.map((program) => {
            const item = document.createElement('li');
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = program;
            button.addEventListener('click', () => runLesson(page, program));
            item.append(button);
            return item;
        }),
    );
    showOnly(page, 'programs');
    setRunState(page, 'choosing');
}

// The files the run has written so far are listed and kept in the browser.
function keepWrittenFiles(page) {
    const written = writtenFiles(page.folder);
    if (sameFiles(written, page.written)) {
        return;
    }
    page.written = written;
    showWrittenFiles(page.view.written, page.view.writtenList, page.written);
    if (!page.keepsWritten) {
        return;
    }
    saveWrittenFiles(page.pack.key, page.written).catch((problem) =>
        sayProblem(page, `The files the lesson wrote could not be kept: ${problem.message}`),
    );
}

// A run that never came back with a status: the interpreter itself failed.
const INTERPRETER_FAILED = -1;

const HOW_RUNS_END = new Map([
    [INTERPRETER_FAILED, 'The interpreter stopped working.'],
    [0, 'The lesson ended.'],
    [1, 'The lesson ended with an error.'],
    [3, 'The lesson waited for keys that never came.'],
    [4, 'The run ended at its limit of lesson lines.'],
    [130, 'Stopped.'],
]);

function showRunEnd(page, status) {
    const { runEnd, diagnostics } = page.view;
    runEnd.textContent = HOW_RUNS_END.get(status) ?? `The run ended with status ${status}.`;
    runEnd.hidden = false;
    diagnostics.textContent = page.diagnostics.join('\n');
    diagnostics.hidden = page.diagnostics.length === 0;
    document.body.dataset.status = String(status);
}

function stopRun(page) {
    if (page.runBegun) {
        page.tovek.cwrap('tovek_web_stop', null, [])();
    } else {
        page.stopAsked = page.running;
    }
}

async function runLesson(page, start) {
    page.start = start;
    page.runBegun = false;
    page.stopAsked = false;
    showScreen(page);
    setRunState(page, 'running');
    page.view.runEnd.hidden = true;
    page.view.diagnostics.hidden = true;
    delete document.body.dataset.status;
    delete document.body.dataset.runBegan;
    delete document.body.dataset.runEnded;
    page.diagnostics = [];
    const tovek = await page.interpreter;
    page.folder = layOutLessonFolder(tovek.FS, page.pack, page.written);
    restartBlink(page.display);
    readFromStart(page.reader);
    const keeper = setInterval(() => keepWrittenFiles(page), KEEP_EVERY_MS);
    let status;
    // The run's moments, for the page's speed to be measured by.
    document.body.dataset.runBegan = String(performance.now());
    try {
        const run = tovek.ccall('tovek_web_run', 'number', ['string'], [start], { async: true });
        page.runBegun = true;
        if (page.stopAsked) {
            stopRun(page);
        }
        status = await run;
    } catch (problem) {
        page.diagnostics.push(`tovek: ${problem.message}`);
        status = INTERPRETER_FAILED;
    }
    document.body.dataset.runEnded = String(performance.now());
    clearInterval(keeper);
    takeKeys(page.keyboard, false);
    keepWrittenFiles(page);
    // The run is over once its records are safe in the outbox, or held until it can open.
    await Promise.race([Promise.all(page.recordsKept.splice(0)), page.databaseBlocked]);
    page.folder = null;
    page.runBegun = false;
    setRunState(page, 'ended');
    showRunEnd(page, status);
    displayChanged(page.display);
}

async function openFromEvent(page, opening, start = null) {
    if (page.running) {
        sayProblem(page, 'A lesson is running: stop it first to open another.');
        return;
    }
    sayProblem(page, '');
    closePictureMaker(page.pictures);
    try {
        await openPack(page, await opening, start);
    } catch (problem) {
        sayProblem(page, problem.message);
    }
}

async function pictureFromEvent(page, file) {
    if (page.running) {
        sayProblem(page, 'A lesson is running: stop it first to make a screen image.');
        return;
    }
    sayProblem(page, '');
    try {
        await offerPicture(page.pictures, await page.interpreter, file);
    } catch (problem) {
        sayProblem(page, `${file.name} cannot be read: ${problem.message}`);
    }
}

// One picture dropped alone is for a screen image; anything else is a lesson pack.
function droppedPicture(dataTransfer) {
    const files = [...dataTransfer.files];
    return files.length === 1 && isPicture(files[0]) ? files[0] : null;
}

function listenForLessons(page) {
    for (const id of ['pick-folder', 'pick-files', 'pick-zip']) {
        const input = byId(id);
        input.addEventListener('change', () => {
            if (input.files.length > 0) {
                openFromEvent(page, packFromFileList(input.files));
            }
        });
    }
    const pickPicture = byId('pick-picture');
    pickPicture.addEventListener('change', () => {
        if (pickPicture.files.length > 0) {
            pictureFromEvent(page, pickPicture.files[0]);
        }
        pickPicture.value = ''; // the same picture chosen again is made again
    });
    byId('take-tour').addEventListener('click', () => {
        const tour = page.interpreter.then((tovek) => tourPack(tovek.FS));
        openFromEvent(page, tour, TOUR_START);
    });
    document.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        const picture = droppedPicture(event.dataTransfer);
        if (picture) {
            pictureFromEvent(page, picture);
        } else {
            openFromEvent(page, packFromDrop(event.dataTransfer));
        }
    });
}

function listenForControls(page) {
    page.view.stop.addEventListener('click', () => {
        stopRun(page);
        page.typing.focus();
    });
    page.view.runAgain.addEventListener('click', () => runLesson(page, page.start));
    // A class's student chooses among the class's lessons, whose records go to the class.
    const chooser = page.classroom
        ? `/c/${encodeURIComponent(page.classroom.code)}`
        : location.pathname;
    page.view.otherLesson.addEventListener('click', () => location.assign(chooser));
    // A tab that is closed, or put away on a phone, may never come back.
    const keepIfRunning = () => {
        if (page.folder) {
            keepWrittenFiles(page);
        }
    };
    window.addEventListener('pagehide', keepIfRunning);
    // Waiting records go only when this browser opens the page again.
    window.addEventListener('beforeunload', (event) => {
        if (page.recordsWaiting || page.recordsInMemory.size > 0) {
            event.preventDefault();
        }
    });
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') {
            keepIfRunning();
        }
    });
}

async function openFromAddress(page) {
    const parameters = new URLSearchParams(location.search);
    const start = parameters.get('start');
    const address = parameters.get('pack');
    if (start) {
        showScreen(page);
    }
    try {
        if (address) {
            await openPack(page, await packFromAddress(address), start);
        } else if (start) {
            await openPack(page, tourPack((await page.interpreter).FS), start);
        } else {
            showOpeningPage(page);
        }
    } catch (problem) {
        showOpeningPage(page);
        sayProblem(page, problem.message);
    }
}

const page = createPage();
openBrowserDatabase(page);
// The page's scripts run: the words for a page opened from a disk are not for this one.
byId('not-served').hidden = true;
listenForKeys(page.keyboard);
listenForTyping(page.keyboard, page.typing);
listenForKeyRow(page.keyboard, page.view.touchKeys);
listenForScreenFocus(page.keyboard, page.view.screenAway, page.view.touchKeys);
startInterpreter(page);
listenForLessons(page);
listenForControls(page);
startOutbox(page.outbox);
openFromAddress(page);
