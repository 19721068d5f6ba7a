// The reference JavaScript client of the real-time protocol against the project's fake server:
//   node pusher_conformance.js PORT APP_KEY SECRET
// Subscribes "private-user.7" with an auth signed like the back end signs it, and
// "private-user.8" with a wrong signature. Prints one line per outcome:
//   CONNECTED <socket id> / SUBSCRIBED <channel> / REFUSED <channel> / EVENT <channel> <event> <data>
// and reads "quit" on stdin.
const crypto = require('crypto');
const Pusher = require('pusher-js');

const [port, key, secret] = process.argv.slice(2);
const sign = (socketId, channel, withSecret) =>
  key + ':' + crypto.createHmac('sha256', withSecret).update(socketId + ':' + channel).digest('hex');

const pusher = new Pusher(key, {
  wsHost: '127.0.0.1', wsPort: Number(port), forceTLS: false, enabledTransports: ['ws'],
  disableStats: true, cluster: 'local',
  channelAuthorization: {
    customHandler: ({ socketId, channelName }, callback) => {
      const good = channelName === 'private-user.7';
      callback(null, { auth: sign(socketId, channelName, good ? secret : 'mauvais-secret') });
    },
  },
});

pusher.connection.bind('connected', () => console.log('CONNECTED ' + pusher.connection.socket_id));
for (const name of ['private-user.7', 'private-user.8']) {
  const channel = pusher.subscribe(name);
  channel.bind('pusher:subscription_succeeded', () => console.log('SUBSCRIBED ' + name));
  channel.bind('pusher:subscription_error', () => console.log('REFUSED ' + name));
  channel.bind_global((event, data) => {
    if (!event.startsWith('pusher:')) console.log('EVENT ' + name + ' ' + event + ' ' + JSON.stringify(data));
  });
}
process.stdin.on('data', (chunk) => {
  if (chunk.toString().includes('quit')) { pusher.disconnect(); process.exit(0); }
});
