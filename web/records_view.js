// The line below the screen that says, quietly, whether the records a lesson marked have
// reached the classroom server, and the records it refused, each with its words and a download
// of the record's bytes, so that none is lost unseen. `data-records` (sent, waiting or
// refused), `data-waiting` and `data-refused` say the same for a machine.

import { download, fileNameOf } from './download.js';
import { bytesOfBase64 } from './record_outbox.js';

function statusWords(waiting, refused, problem) {
    const refusal = refused > 0 ? `${refused} refused by the server, kept here:` : '';
    if (waiting > 0) {
        const why = problem ? ` (${problem}; trying again)` : '';
        return `Records: ${waiting} waiting to be sent${why}. ${refusal}`.trim();
    }
    return refusal ? `Records: ${refusal}` : 'Records: all sent.';
}

function refusedItem(record) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'download-record';
    button.textContent = 'Download record';
    button.setAttribute('aria-label', `Download record of ${record.sheet}`);
    button.addEventListener('click', () =>
        download(fileNameOf(record.sheet), bytesOfBase64(record.record), 'text/plain'),
    );
    const what = document.createElement('span');
    what.className = 'file-name';
    what.textContent = `${record.sheet} (${record.lesson}, ${record.pack})`;
    const reason = document.createElement('span');
    reason.className = 'refusal';
    reason.textContent = record.reason;
    item.append(button, ' ', what, ': ', reason);
    return item;
}

// Shown on a page opened for a class, and on any page while this browser holds records.
export function showRecords(view, records, problem, forClass) {
    const refused = records.filter((record) => record.state === 'refused');
    const waiting = records.length - refused.length;
    view.status.textContent = statusWords(waiting, refused.length, problem);
    let state = 'sent';
    if (waiting > 0) {
        state = 'waiting';
    } else if (refused.length > 0) {
        state = 'refused';
    }
    Object.assign(view.status.dataset, {
        records: state,
        waiting: String(waiting),
        refused: String(refused.length),
    });
    view.refusedList.replaceChildren(...refused.map(refusedItem));
    view.refusedList.hidden = refused.length === 0;
    view.section.hidden = !forClass && records.length === 0;
}
