// The outbox of a page opened for a class: each record a lesson marks is kept in the browser
// (IndexedDB) first, then posted to the classroom server, and taken out only once the server
// says it has it. A server that does not answer or asks to wait, or something answering in its
// place (a Wi-Fi sign-in page, a proxy), is asked again with the same ID after growing pauses,
// and at once when the browser is online again; a record it refuses is never sent again, but
// kept to be shown and downloaded. Records left waiting by a closed tab, a
// reload or a server that crashed are sent on the next load of the page, each sheet's in the
// order they were marked; a sheet whose record must wait holds back no other sheet. Two tabs
// may send one record at once: the server stores it once and answers 200 to the second.

import { finished, OUTBOX, store } from './database.js';

const FIRST_PAUSE_MS = 1000;
const LONGEST_PAUSE_MS = 60_000;

// The server's answers to a record that is not to be sent again.
const REFUSALS = new Set([400, 404, 413]);
// The server's answers that it holds the record: it says which, so that a portal or a proxy
// answering in its place is not taken for it.
const STORED = new Set([200, 201]);

// IDs of 22 characters of these 64: 132 random bits. crypto.randomUUID is not there over
// plain HTTP, as a school's server may be reached.
const ID_CHARACTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-';
const ID_LENGTH = 22;

export function recordId() {
    const random = crypto.getRandomValues(new Uint8Array(ID_LENGTH));
    return Array.from(random, (byte) => ID_CHARACTERS[byte % ID_CHARACTERS.length]).join('');
}

function base64Of(bytes) {
    return btoa(Array.from(bytes, (byte) => String.fromCharCode(byte)).join(''));
}

export function bytesOfBase64(text) {
    return Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
}

// The class a page was opened for, from its address as the class link leads to it
// (?pack=/c/CODE/packs/PACK&start=LESSON&class=CODE), or null.
export function classFromAddress(parameters) {
    const code = parameters.get('class');
    const packAddress = parameters.get('pack');
    if (!code || !packAddress) {
        return null;
    }
    const path = new URL(packAddress, location.href).pathname;
    return { code, pack: decodeURIComponent(path.split('/').pop()) };
}

// `onChange(records, problem)` is told every record still in the outbox, in order, and why the
// waiting ones wait (null while the server takes them); `onFailure(error)` that the browser
// could not read or write the outbox.
export function createOutbox({ onChange, onFailure }) {
    return {
        onChange,
        onFailure,
        // The sheets told to wait, by sheetKey: { problem, pause, retry }; a sheet leaves once
        // the server takes its record.
        held: new Map(),
        sending: false,
        again: false,
    };
}

// The records whose order the server keeps: one sheet of one pack of one class. Sheet names
// are compared as DOS compares them, so that `a.txt` and `A.TXT` keep one order.
function sheetKey(record) {
    const sheet = record.sheet.replaceAll('/', '\\').toUpperCase();
    return JSON.stringify([record.code, record.pack, sheet]);
}

// Why the waiting records wait: the reason the sheet held last was given, or null.
function problemOf(outbox) {
    return [...outbox.held.values()].at(-1)?.problem ?? null;
}

export async function outboxRecords() {
    return finished((await store(OUTBOX)).getAll());
}

async function tellChange(outbox) {
    outbox.onChange(await outboxRecords(), problemOf(outbox));
}

// Sends what earlier loads left waiting, and again whenever the browser is back online.
export function startOutbox(outbox) {
    window.addEventListener('online', () => sendNow(outbox));
    sendNow(outbox);
}

function sendNow(outbox) {
    for (const sheet of outbox.held.values()) {
        clearTimeout(sheet.retry);
        sheet.retry = null;
        sheet.pause = FIRST_PAUSE_MS;
    }
    sendWaiting(outbox).catch(outbox.onFailure);
}

// Written to the disk itself before the write completes: a power loss after cannot lose it.
function outboxToWrite() {
    return store(OUTBOX, 'readwrite', 'strict');
}

// The record is in the outbox, and shown waiting, before it is first sent, so that nothing
// after can lose it; it goes at once, unless its sheet keeps a pause, when it waits its turn.
export async function keepRecord(outbox, { code, pack, sheet, bytes, lesson }) {
    const record = {
        id: recordId(),
        code,
        pack,
        sheet,
        record: base64Of(bytes),
        lesson,
        state: 'waiting',
        made: new Date().toISOString(),
    };
    await finished((await outboxToWrite()).add(record));
    await tellChange(outbox);
    sendWaiting(outbox).catch(outbox.onFailure);
}

// How the server took the record: sent, refused (with its words) or to be sent again later.
async function post(record) {
    const body = JSON.stringify({
        id: record.id,
        pack: record.pack,
        sheet: record.sheet,
        record: record.record,
        lesson: record.lesson,
    });
    let response;
    try {
        // A redirect is not followed: whatever answers at its end is not the server storing.
        response = await fetch(`/api/v1/classes/${encodeURIComponent(record.code)}/records`, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body,
            redirect: 'manual',
        });
    } catch {
        const offline = navigator.onLine === false;
        return { later: offline ? 'this device is offline' : 'the server is not answering' };
    }
    if (STORED.has(response.status) && (await storedId(response)) === record.id) {
        return { sent: true };
    }
    if (REFUSALS.has(response.status)) {
        return { refused: await serversWords(response) };
    }
    return {
        later: whyLater(response.status),
        pauseMs: retryAfterMs(response.headers.get('Retry-After')),
    };
}

// The ID the server says it stored, or null when the answer is not the server's.
async function storedId(response) {
    try {
        return (await response.json()).stored ?? null;
    } catch {
        return null;
    }
}

// A redirect shows as status 0; a proxy's 502 or 504 is a server that is down.
function whyLater(status) {
    if (status === 429) {
        return 'the server is busy';
    }
    if (status === 503) {
        return 'the server cannot store them now';
    }
    if (status === 502 || status === 504) {
        return 'the server is not answering';
    }
    return status === 0 || STORED.has(status)
        ? 'something other than the server answered'
        : `the server answered ${status}`;
}

async function serversWords(response) {
    try {
        const { error } = await response.json();
        if (typeof error === 'string' && error) {
            return error;
        }
    } catch {
        // not the server's JSON: its status says it
    }
    return `${response.status} ${response.statusText}`.trim();
}

// Retry-After gives seconds or a date.
function retryAfterMs(header) {
    if (header === null) {
        return null;
    }
    const seconds = Number(header);
    const ms = Number.isFinite(seconds) ? seconds * 1000 : Date.parse(header) - Date.now();
    return Number.isFinite(ms) ? Math.max(ms, 0) : null;
}

// One record is taken out, or marked refused with the server's words, unless another tab
// already did.
async function settle(record, refusal) {
    const outbox = await outboxToWrite();
    if (refusal === undefined) {
        await finished(outbox.delete(record.order));
        return;
    }
    const kept = await finished(outbox.get(record.order));
    if (kept) {
        await finished(outbox.put({ ...kept, state: 'refused', reason: refusal }));
    }
}

// The waiting records, oldest first, one at a time; the first of a sheet that must wait holds
// back the rest of that sheet, so that the server receives each sheet's in the order marked.
async function sendWaiting(outbox) {
    if (outbox.sending) {
        outbox.again = true;
        return;
    }
    outbox.sending = true;
    try {
        do {
            outbox.again = false;
            await tellChange(outbox);
            await sendInOrder(outbox);
        } while (outbox.again);
    } finally {
        outbox.sending = false;
    }
    await tellChange(outbox);
}

// The first waiting record of a sheet not in a pause, or undefined.
function nextToSend(records, held) {
    const seen = new Set();
    for (const record of records.filter((each) => each.state === 'waiting')) {
        const key = sheetKey(record);
        if (!seen.has(key) && !held.get(key)?.retry) {
            return record;
        }
        seen.add(key);
    }
    return undefined;
}

// The sheet waits a pause, growing each time it is told to, or as long as the server asks.
function holdBack(outbox, key, answer) {
    const sheet = outbox.held.get(key) ?? { pause: FIRST_PAUSE_MS, retry: null };
    outbox.held.delete(key); // the latest reason is the one said
    outbox.held.set(key, sheet);
    sheet.problem = answer.later;
    const pause = answer.pauseMs ?? sheet.pause;
    sheet.pause = Math.min(sheet.pause * 2, LONGEST_PAUSE_MS);
    sheet.retry = setTimeout(() => {
        sheet.retry = null;
        sendWaiting(outbox).catch(outbox.onFailure);
    }, pause);
}

// A held sheet with nothing left waiting (another tab sent it) has nothing to say.
function forgetEmptySheets(records, held) {
    const waiting = new Set(records.filter((each) => each.state === 'waiting').map(sheetKey));
    for (const [key, sheet] of held) {
        if (!waiting.has(key)) {
            clearTimeout(sheet.retry);
            held.delete(key);
        }
    }
}

async function sendInOrder(outbox) {
    for (;;) {
        const records = await outboxRecords();
        forgetEmptySheets(records, outbox.held);
        const next = nextToSend(records, outbox.held);
        if (!next) {
            return;
        }
        const answer = await post(next);
        if (answer.later) {
            holdBack(outbox, sheetKey(next), answer);
            await tellChange(outbox);
            continue;
        }
        outbox.held.delete(sheetKey(next));
        await settle(next, answer.refused);
        await tellChange(outbox);
    }
}
