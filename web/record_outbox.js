// The outbox of a page opened for a class: each record a lesson marks is kept in the browser
// (IndexedDB) first, then posted to the classroom server, and taken out only once the server
// has it. A server that does not answer, or asks to wait, is asked again with the same ID after
// growing pauses, and at once when the browser is online again; a record it refuses is never
// sent again, but kept to be shown and downloaded. Records left waiting by a closed tab, a
// reload or a server that crashed are sent on the next load of the page, in the order they were
// made. Two tabs may send one record at once: the server stores it once and answers 200 to the
// second.

import { finished, OUTBOX, store } from './database.js';

const FIRST_PAUSE_MS = 1000;
const LONGEST_PAUSE_MS = 60_000;

// The server's answers to a record that is not to be sent again.
const REFUSALS = new Set([400, 404, 413]);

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
        problem: null,
        pause: FIRST_PAUSE_MS,
        retry: null,
        sending: false,
        again: false,
    };
}

export async function outboxRecords() {
    return finished((await store(OUTBOX)).getAll());
}

async function tellChange(outbox) {
    outbox.onChange(await outboxRecords(), outbox.problem);
}

// Sends what earlier loads left waiting, and again whenever the browser is back online.
export function startOutbox(outbox) {
    window.addEventListener('online', () => sendNow(outbox));
    sendNow(outbox);
}

function sendNow(outbox) {
    clearTimeout(outbox.retry);
    outbox.retry = null;
    outbox.pause = FIRST_PAUSE_MS;
    sendWaiting(outbox).catch(outbox.onFailure);
}

// The record is in the outbox, and shown waiting, before it is first sent, so that nothing
// after can lose it; it goes at once, unless a pause is kept, when it waits with the others.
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
    await finished((await store(OUTBOX, 'readwrite')).add(record));
    await tellChange(outbox);
    if (!outbox.retry) {
        sendWaiting(outbox).catch(outbox.onFailure);
    }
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
        response = await fetch(`/api/v1/classes/${encodeURIComponent(record.code)}/records`, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body,
        });
    } catch {
        const offline = navigator.onLine === false;
        return { later: offline ? 'this device is offline' : 'the server is not answering' };
    }
    if (response.ok) {
        return { sent: true };
    }
    if (REFUSALS.has(response.status)) {
        return { refused: await serversWords(response) };
    }
    return {
        later: response.status === 429 ? 'the server is busy' : 'the server cannot store them now',
        pauseMs: retryAfterMs(response.headers.get('Retry-After')),
    };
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
    const outbox = await store(OUTBOX, 'readwrite');
    if (refusal === undefined) {
        await finished(outbox.delete(record.order));
        return;
    }
    const kept = await finished(outbox.get(record.order));
    if (kept) {
        await finished(outbox.put({ ...kept, state: 'refused', reason: refusal }));
    }
}

// The waiting records, oldest first, one at a time; the first that must wait holds back the
// rest, so that the server receives them in the order they were marked.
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
        } while (outbox.again && !outbox.retry);
    } finally {
        outbox.sending = false;
    }
    await tellChange(outbox);
}

async function sendInOrder(outbox) {
    for (;;) {
        const next = (await outboxRecords()).find((record) => record.state === 'waiting');
        if (!next) {
            outbox.problem = null;
            return;
        }
        const answer = await post(next);
        if (answer.later) {
            outbox.problem = answer.later;
            const pause = answer.pauseMs ?? outbox.pause;
            outbox.pause = Math.min(outbox.pause * 2, LONGEST_PAUSE_MS);
            outbox.retry = setTimeout(() => {
                outbox.retry = null;
                sendWaiting(outbox).catch(outbox.onFailure);
            }, pause);
            return;
        }
        outbox.pause = FIRST_PAUSE_MS;
        outbox.problem = null;
        await settle(next, answer.refused);
        await tellChange(outbox);
    }
}
