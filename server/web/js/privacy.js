// Privacy: erasing one device's data on request, and how long anything is kept. The
// device id typed here goes to the server only, which hashes it; it is never shown.
import { ApiError, post } from './api.js';
import { fmtInt, h, replace, shortHash } from './dom.js';
import { settingsForm } from './forms.js';
import { card, field, flash, startPage } from './shell.js';

startPage({
  page: 'privacy',
  title: 'Privacy',
  intro: 'The server keeps no name, age or gender of a child: a device is known only by a keyed hash of its id, with its ad events, session reports and crash reports.',
  async render(main) {
    const raw = h('input', { type: 'password', id: 'erase-client', autocomplete: 'off', spellcheck: 'false', placeholder: 'the id as the device reports it' });
    const result = h('div', { id: 'erase-result' });
    const find = h('button', { type: 'submit', class: 'danger', id: 'erase-find' }, 'Find this device');
    const form = h('form', { id: 'erase-form', novalidate: true },
      h('div', { class: 'erase-field' }, field({ label: 'Device id', name: 'client_raw', input: raw, hint: 'Hidden as you type. The server hashes it and keeps nothing of what you typed.' })),
      h('div', { class: 'card-foot' }, find),
      result);
    const eraseCard = card('Erase a device', h('p', { class: 'muted small' },
      'When a parent asks for their child\'s data to be removed: everything stored under that device goes, at once and for good.'), form);

    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      const value = raw.value.trim();
      if (!value) {
        flash(eraseCard, 'error', 'Type or paste the device id first.');
        return;
      }
      find.disabled = true;
      try {
        const { client } = await post('/clients/lookup', { client_raw: value });
        raw.value = '';
        const confirm = h('button', { type: 'button', class: 'danger solid', id: 'erase-confirm' }, 'Erase everything of this device');
        const cancel = h('button', { type: 'button', id: 'erase-cancel', onclick: () => replace(result) }, 'Cancel');
        replace(result, h('div', { class: 'notice warn' }, 'Device ', h('span', { class: 'mono' }, shortHash(client)),
          ': its events, session reports and crash reports will be removed. This cannot be undone.',
          h('div', { class: 'card-foot' }, confirm, cancel)));
        confirm.addEventListener('click', async () => {
          confirm.disabled = true;
          try {
            const { removed } = await post('/clients/erase', { client });
            replace(result, h('div', { class: 'notice ok', id: 'erase-done' }, `Erased device ${shortHash(client)}: `,
              `${fmtInt(removed.events)} events, ${fmtInt(removed.sessions)} session reports, ${fmtInt(removed.crashes)} crash reports.`));
          } catch (e) {
            replace(result, h('div', { class: 'notice error' }, `Not erased: ${e.message}`));
          }
        });
      } catch (e) {
        flash(eraseCard, 'error', e instanceof ApiError && e.code === 'invalid' ? 'That is not a device id.' : `Cannot look it up: ${e.message}`);
      } finally {
        find.disabled = false;
      }
    });

    const retention = await settingsForm({
      id: 'retention',
      title: 'How long data is kept',
      about: 'Events, session reports and crash reports older than this are removed every day.',
      path: '/retention',
      fields: [{ name: 'days', label: 'Keep for (days)', kind: 'int', hint: '1 to 3650' }],
    });
    main.append(h('div', { class: 'split even' }, eraseCard, retention));
  },
});
