/*
 * Holds the scripted chats as two constant lists, one for each demo account, and threads() chooses
 * between them by account id. A chat is a list of lines in the order they are sent, and the kind
 * of a line tells who sent it and whether it has an attachment. The texts are kept raw: the
 * "{nome}" placeholder, line breaks and formatting marks such as *15* or _30 minutos_ are still in
 * them, so whoever uses a line has to fill in the name.
 */
#include "standin_demo_threads.h"

namespace StandinDemoData {

using enum LineKind;

// Each of these twelve chats opens with an incoming line. They differ in how they end: some with
// the agent's answer, some with the customer waiting, and the last has no answer at all. The
// password chat holds the only failed message, followed by the agent sending it again. An empty
// text is used only on attachment lines and means no caption. Long texts are split into adjacent
// literals, which the compiler joins without adding a space, so the space at the end of a part
// must stay.
static const QList<Thread> supportThreads{
    {
        {Incoming, "Oi, boa tarde! Não recebi o boleto deste mês 😕"},
        {Outgoing, "Boa tarde, {nome}! Vou verificar para você."},
        {PrivateNote, "Cliente com 2 faturas em aberto, conferir no financeiro antes de reenviar."},
        {Outgoing, "Prontinho! Reenviei o boleto para o seu e-mail. O vencimento é dia *15*."},
        {Incoming, "Consigo pagar com Pix?"},
        {Outgoing, "Consegue sim! Nossa chave Pix é o CNPJ:\n`12.345.678/0001-90`\nDepois é só "
                   "mandar o comprovante por aqui."},
        {IncomingReceipt, "Segue o comprovante"},
        {Outgoing, "Recebido, obrigada! ✅"},
    },
    {
        {Incoming, "Bom dia, o sistema está fora do ar desde cedo"},
        {Incoming, "Aparece *erro 502* quando tento entrar"},
        {Outgoing, "Bom dia! Já estamos verificando. Pode me mandar um print da tela?"},
        {IncomingImage, ""},
        {PrivateNote, "Parece o mesmo incidente do servidor de Campinas. Escalar para a infra."},
        {Outgoing, "Obrigado pelo print. Identificamos uma instabilidade e o time técnico já está "
                   "atuando. Previsão: _30 minutos_."},
        {Incoming, "Ok, fico no aguardo"},
    },
    {
        {Incoming, "Olá, tudo bem?"},
        {IncomingAudio, ""},
        {Outgoing,
         "Oi, {nome}! Ouvi seu áudio. Você quer mudar para o plano *Profissional*, certo?"},
        {Incoming, "Isso mesmo!"},
        {Outgoing, "Perfeito. A mudança vale a partir do próximo ciclo de cobrança."},
    },
    {
        {Incoming, "Gostaria de um orçamento para 15 licenças"},
        {Outgoing, "Claro! Vou preparar e já te envio."},
        {OutgoingFile, "Segue o orçamento. Validade de ~10~ *15 dias*."},
        {Incoming, "Recebi, vou analisar com a diretoria"},
    },
    {
        {Incoming, "Estou muito insatisfeita com o atendimento de ontem"},
        {Incoming, "Ninguém me respondeu o dia inteiro!!"},
        {PrivateNote, "Verificar histórico: cliente vip, abriu 3 chamados este mês."},
        {Outgoing, "Sinto muito pela demora, {nome}. Pode me contar o que aconteceu? Vou "
                   "acompanhar pessoalmente."},
        {Incoming, "Meu pedido veio com defeito e preciso da troca _urgente_"},
    },
    {
        {Incoming, "Vocês atendem no sábado?"},
        {Outgoing, "Nosso horário de atendimento é de segunda a sexta, das 8h às 18h."},
        {Incoming, "Obrigado!"},
    },
    {
        {Incoming, "Oi! Vi o anúncio de vocês no Instagram"},
        {Incoming, "Como funciona o plano *Empresarial*?"},
        {Outgoing, "Oi, {nome}! O plano Empresarial inclui:\n• até 50 agentes\n• relatórios "
                   "avançados\n• suporte prioritário"},
        {Outgoing, "Quer agendar uma demonstração?"},
        {Incoming, "Quero sim, pode ser quinta às 14h?"},
    },
    {
        {Incoming, "Bom dia, segue o contrato assinado"},
        {IncomingFile, ""},
        {Outgoing, "Recebido! Vamos dar andamento no cadastro hoje mesmo."},
    },
    {
        {Incoming, "Esqueci minha senha e não consigo entrar"},
        {Outgoing, "Você pode redefinir em *Configurações > Segurança*. Se preferir, envio um "
                   "link por aqui."},
        {Incoming, "Manda o link por favor"},
        {FailedOutgoing, "Enviei o link de redefinição. Ele expira em `24h`."},
        {Outgoing, "Enviei de novo: o link de redefinição expira em `24h`."},
    },
    {
        {Incoming, "Pedido #48213 saiu para entrega"},
        {Outgoing, "Obrigada pela atualização!"},
        {Incoming, "Previsão de entrega: amanhã até as 18h"},
    },
    {
        {Incoming, "Quero cancelar minha assinatura"},
        {PrivateNote, "Oferecer 20% de desconto por 3 meses antes de cancelar."},
        {Outgoing, "Que pena, {nome}! Antes de cancelar, posso te oferecer *20% de desconto* "
                   "nos próximos 3 meses?"},
        {Incoming, "Hmm, vou pensar"},
    },
    {
        {Incoming, "Oi"},
        {Incoming, "Alguém aí?"},
    },
};

// Five chats for the shop, built by the same rules. They hold the only OutgoingImage line, so the
// two lists are needed together to show every LineKind. The last chat has an incoming image with a
// caption, where the support chats have one without.
static const QList<Thread> storeThreads{
    {
        {Incoming, "Oi! O vestido floral ainda tem no tamanho M?"},
        {Outgoing, "Oi, {nome}! Tem sim 😍"},
        {OutgoingImage, "Olha ele aqui"},
        {Incoming, "Amei! Quero comprar"},
    },
    {
        {Incoming, "Meu pedido ainda não chegou"},
        {Outgoing, "Vou verificar o rastreio para você"},
        {PrivateNote, "Transportadora com atraso na região Sul."},
        {Outgoing, "Seu pedido está em trânsito, previsão de entrega em *2 dias úteis*."},
    },
    {
        {Incoming, "Quero trocar a blusa por um tamanho maior"},
        {Outgoing, "Claro! Para trocas, o prazo é de _30 dias_ a partir do recebimento."},
        {Incoming, "Perfeito, como faço?"},
        {IncomingAudio, ""},
    },
    {
        {Incoming, "Vocês vendem no atacado?"},
        {Outgoing, "Vendemos sim! Pedido mínimo de 20 peças."},
        {OutgoingFile, "Segue nosso catálogo de atacado"},
    },
    {
        {Incoming, "Paguei em dobro sem querer 😱"},
        {IncomingImage, "comprovantes"},
        {Outgoing, "Vou encaminhar para o financeiro fazer o estorno, {nome}."},
    },
};

// Only account 1 gets the support chats; any other id gets those of the shop, so a third account
// would share them. The reference stays valid while the program runs. The lists are filled during
// static initialization, so do not call this from the initializer of a static object in another
// source file, which may run earlier.
const QList<Thread> &threads(qint64 accountId) {
    return accountId == 1 ? supportThreads : storeThreads;
}

} // namespace StandinDemoData
